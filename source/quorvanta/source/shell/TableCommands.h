#pragma once
// The commands that open table windows: from the project tree for a given geography, and from the
// Graphics menu after the user picked one.

class Controller;
class MGeoVectorData;

class TableCommands
{
public:
    // Opens the geography's table at the start of its time range, or, when asked to follow and all
    // views are linked, at the time of the first animated view; failures are reported as "creating
    // a table". The project is modified either way.
    static void Open(Controller* controller, MGeoVectorData* geography, bool followLinkedTime);
    // "Create data table": the only vector geography, or the one the user picks, without the
    // linked time.
    static void ChooseAndOpen(Controller* controller);
};
