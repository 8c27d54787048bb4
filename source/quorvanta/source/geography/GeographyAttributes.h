#pragma once
// The selection layers a program geography starts with.

class MAttributes;

class GeographyAttributes
{
public:
    // Adds three layers to the new set (the first all set, the others clear) and returns it; when
    // a layer cannot be added the set is deleted and null returned.
    static MAttributes* CreateLayers(MAttributes* attributes);
};
