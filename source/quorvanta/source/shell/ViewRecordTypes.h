#pragma once
// Registers the creators of the view records a project file holds: map windows, map stacks, tables,
// layer canvases and map layers, under their tags and under the tags of earlier versions, so that a
// project restores each view through one creator per tag. Done once by the main window at start-up,
// before any project is read.

class ViewRecordTypes
{
public:
    static void Register();
};
