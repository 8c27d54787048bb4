#pragma once
// The named colour ramps that the property dialogs offer, in the order of their lists.

#include "schemes/MClassPalette.h"

#include <QStringList>

#include <optional>

class NamedClassPalettes
{
public:
    static QStringList Names();
    // The ramp of that name with its key colours, solid and with solid lines; none for an unknown name.
    static std::optional<MClassPalette> Create(const QString& name);
};
