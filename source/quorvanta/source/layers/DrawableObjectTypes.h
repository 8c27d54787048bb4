#pragma once
// Registers the drawable objects' creators with the geometry library under their type tags, so that a
// layer's spatial tree rebuilds points, lines, polygons and histogram bins from their records. Done
// once by the main window at start-up, before any geometry store is read.

class DrawableObjectTypes
{
public:
    static void Register();
};
