#pragma once
// Registers the program's kinds of view record with the view-kind registry: map windows, map stacks,
// graph windows, tables, layer canvases and map layers, each under its tag and the tags of earlier
// versions, and the kinds of graph with their plots (ProgramGraphKinds), so that a project restores
// each view through one creator per kind. Done once by the main window at start-up, before any project is
// read; registering again changes nothing.

class ViewRecordTypes
{
public:
    static void Register();
};
