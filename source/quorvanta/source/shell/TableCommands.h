#pragma once
// The commands that open table windows: from the project tree for a given geography, and from the
// Graphics menu after the user picked one.

class Controller;
class MGeoVectorData;

class TableCommands
{
public:
    // Opens the geography's table at the start of its time range; failures are reported as
    // "creating a table".
    static void Open(Controller* controller, MGeoVectorData* geography);
    // "Create data table": lets the user pick a vector geography, then opens its table.
    static void ChooseAndOpen(Controller* controller);
};
