#pragma once
// The program as a new user meets it, with the map's layer properties opened from the legend and
// the painted colours compared within the rounding of 8-bit channels.

#include "../firsthour/FirstHourFixture.h"

#include "LegendDriving.h"

#include <cstdlib>

class LegendPropertiesFixture : public FirstHourFixture
{
protected:
    static ::testing::AssertionResult Near(const QColor& actual, const QColor& expected)
    {
        if (std::abs(actual.red() - expected.red()) <= 2 && std::abs(actual.green() - expected.green()) <= 2
            && std::abs(actual.blue() - expected.blue()) <= 2)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << actual.name().toStdString() << " instead of " << expected.name().toStdString();
    }

    // Opens the layer's properties from its legend row's context menu.
    static void OpenFromLegend(MMapWindow* map, const QString& layerName)
    {
        MListPane* pane = map->GetLegendPane();
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; i < pane->topLevelItemCount(); ++i)
            if (pane->topLevelItem(i)->text(0) == layerName)
                row = pane->topLevelItem(i);
        ASSERT_TRUE(row) << qPrintable(LegendRows(map).join(QLatin1Char('\n')));
        LegendDriving::Menu(pane, row, QStringLiteral("Properties"));
    }
};
