/*
 * Builds class palettes from a fixed table of ramps, each a name with its key colours. Names and
 * Create walk the same table, so a listed name can be created, and a new entry appears in both at
 * once.
 */
#include "schemes/NamedClassPalettes.h"

#include <QVector>

namespace {

struct NamedRamp
{
    const char* name;
    QVector<QRgb> anchors;
};

const QVector<NamedRamp>& Ramps()
{
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid. The order of the entries is the order that Names returns.
    static const QVector<NamedRamp> ramps {
        { "Yellow-green", { qRgb(255, 255, 204), qRgb(0, 104, 55) } },
        { "Yellow-red", { qRgb(255, 255, 178), qRgb(189, 0, 38) } },
        { "Pinks", { qRgb(254, 235, 226), qRgb(122, 1, 119) } },
        { "Greens", { qRgb(237, 248, 251), qRgb(0, 109, 44) } },
        { "Green-white-purple", { qRgb(27, 120, 55), qRgb(255, 255, 255), qRgb(118, 42, 131) } },
        { "Blue-yellow-red", { qRgb(69, 117, 180), qRgb(255, 255, 191), qRgb(215, 48, 39) } },
        { "Green-Brown-Red", { qRgb(0, 64, 0), qRgb(194, 194, 135), qRgb(85, 0, 0) } },
        { "Spectrum",
          { qRgb(255, 0, 0), qRgb(255, 128, 0), qRgb(255, 255, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
            qRgb(128, 0, 255) } },
        { "Reverse spectrum",
          { qRgb(128, 0, 255), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(255, 128, 0),
            qRgb(255, 0, 0) } },
        { "White to black", { qRgb(240, 240, 240), qRgb(0, 0, 0) } },
        { "Black to white", { qRgb(0, 0, 0), qRgb(240, 240, 240) } },
    };
    return ramps;
}

} // namespace

QStringList NamedClassPalettes::Names()
{
    QStringList names;
    for (const NamedRamp& ramp : Ramps())
        names.append(QString::fromLatin1(ramp.name));
    return names;
}

std::optional<MClassPalette> NamedClassPalettes::Create(const QString& name)
{
    for (const NamedRamp& ramp : Ramps()) {
        // The match is exact and case-sensitive: "greens" does not find "Greens".
        if (name != QLatin1String(ramp.name))
            continue;
        QList<QColor> colors;
        for (QRgb anchor : ramp.anchors)
            colors.append(QColor(anchor));
        // The number of key colours picks the constructor: "Greens" has two, "Blue-yellow-red"
        // three, and the six of "Spectrum" go in as a list.
        if (colors.size() == 2)
            return MClassPalette(name, PaletteItem { colors[0], 1, 1 }, PaletteItem { colors[1], 1, 1 }, false);
        if (colors.size() == 3)
            return MClassPalette(name, PaletteItem { colors[0], 1, 1 }, PaletteItem { colors[1], 1, 1 },
                                 PaletteItem { colors[2], 1, 1 });
        return MClassPalette(colors, name);
    }
    return std::nullopt;
}
