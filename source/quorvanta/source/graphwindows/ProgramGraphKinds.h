#pragma once
// The program's own kinds of graph, each registered once with the graph kinds' registry: its plot's
// name and record tags, the datasets it takes, the code plug-ins ask for it by and how its window
// is filled. Done at start-up with the other kinds of view; registering again changes nothing.

class ProgramGraphKinds
{
public:
    static void Register();
};
