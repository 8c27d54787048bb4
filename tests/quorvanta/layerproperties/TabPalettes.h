#pragma once
// Palette lists as a layer-properties host hands them to the colouring tabs: two-colour continuous
// ramps, the named class ramps (the sixth "Blue-yellow-red") and the bright, pastel and pattern
// category palettes.

#include "layerproperties/ContinuousPalette.h"
#include "schemes/MClassPalette.h"
#include "schemes/NamedClassPalettes.h"

#include <memory>
#include <vector>

struct TabPalettes
{
    TabPalettes()
    {
        continuous = { { QStringLiteral("Yellow-red"), { QColor(255, 255, 178), QColor(189, 0, 38) } },
                       { QStringLiteral("Greens"), { QColor(237, 248, 251), QColor(0, 109, 44) } },
                       { QStringLiteral("Spectrum"), { Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue } } };
        for (const QString& name : NamedClassPalettes::Names())
            classOwned.push_back(std::make_unique<MClassPalette>(*NamedClassPalettes::Create(name)));
        for (const auto& palette : classOwned)
            classes << palette.get();
        categoryOwned.push_back(std::make_unique<MPalette>(QStringLiteral("Bright colors"), 1));
        categoryOwned.push_back(std::make_unique<MPalette>(QStringLiteral("Pastels"), 2));
        categoryOwned.push_back(std::make_unique<MPalette>(QStringLiteral("Patterns"), 3));
        for (const auto& palette : categoryOwned)
            categories << palette.get();
    }

    QList<ContinuousPalette> continuous;
    QList<MClassPalette*> classes;
    QList<MPalette*> categories;
    std::vector<std::unique_ptr<MClassPalette>> classOwned;
    std::vector<std::unique_ptr<MPalette>> categoryOwned;
};
