#pragma once
// What a map read back from a project shows in the workspace as the user sees it: its frame inside
// the workspace and at least half of the workspace's width and height, the map area at least half
// of the map window beside the legend, and a legend that shows its title and every layer's name
// whole. Where the other docks leave the workspace narrower than a window with half of it for the
// map and such a legend, the window takes the workspace's whole width and the legend all that the
// map's half leaves it.

#include "legend/MListPane.h"
#include "map/MMapCanvas.h"
#include "map/MMapWindow.h"

#include <QDockWidget>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTreeWidgetItem>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

inline void ExpectReadableReopenedMap(MMapWindow* map, QMdiArea* workspace, const std::string& which)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(map->parentWidget());
    ASSERT_TRUE(frame) << which;
    const QRect room = workspace->viewport()->rect();
    const QRect placed = frame->geometry();
    EXPECT_TRUE(room.contains(placed)) << which << " lies partly out of the workspace";
    EXPECT_GE(2 * placed.width(), room.width()) << which << " is " << placed.width() << " px of " << room.width();
    EXPECT_GE(2 * placed.height(), room.height()) << which << " is " << placed.height() << " px of " << room.height();
    const int mapArea = map->GetMapCanvas()->width();
    EXPECT_GE(2 * mapArea, map->width()) << which << ": the map area is " << mapArea << " px of " << map->width();

    MListPane* legend = map->GetLegendPane();
    auto* dock = qobject_cast<QDockWidget*>(legend->parentWidget());
    ASSERT_TRUE(dock && dock->isVisible()) << which;
    // The title between the dock's edge and its two buttons.
    const int buttons = 2 * dock->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, dock);
    const int titleWidth = QFontMetrics(dock->font()).horizontalAdvance(dock->windowTitle()) + buttons;
    // A layer's row: its check box, then its name.
    const int box = legend->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, legend)
                    + 2 * legend->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, legend);
    ASSERT_GT(legend->topLevelItemCount(), 0) << which;
    QVector<int> nameEnds;
    for (int i = 0; i < legend->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = legend->topLevelItem(i);
        nameEnds.append(legend->visualItemRect(row).left() + box
                        + QFontMetrics(row->data(0, Qt::FontRole).isValid() ? row->font(0) : legend->font())
                              .horizontalAdvance(row->text(0)));
    }
    const int widestNameEnd = *std::max_element(nameEnds.cbegin(), nameEnds.cend());

    // The widest legend a window as wide as the workspace has beside a map of half of it: the frame's
    // border and the separators stay as they are.
    const int border = placed.width() - map->width();
    const int separators = map->width() - mapArea - dock->width();
    const int widestWindow = room.width() - border;
    const int widestLegend = widestWindow - separators - (widestWindow + 1) / 2;
    const int legendMargins = dock->width() - legend->viewport()->width();
    if (std::max(titleWidth, widestNameEnd + legendMargins) > widestLegend) {
        EXPECT_EQ(placed.width(), room.width())
            << which << ": too narrow a workspace for its legend, yet not all of it";
        EXPECT_GE(dock->width(), widestLegend) << which << ": the legend is narrower than the map's half leaves it";
        return;
    }
    EXPECT_GE(dock->width(), titleWidth) << which << ": the legend's title is cut short";
    for (int i = 0; i < legend->topLevelItemCount(); ++i)
        EXPECT_LE(nameEnds[i], legend->viewport()->width())
            << which << ": the legend cuts the layer name " << legend->topLevelItem(i)->text(0).toStdString();
}

// The colours the map draws at the places of the world; an invalid colour where a place is out of
// view or, at the map's scale, too near an outline to have one colour around it.
inline QVector<QColor> ColoursAt(MMapWindow* map, const QList<QPointF>& places)
{
    MMapCanvas* canvas = map->GetMapCanvas();
    const QImage image = canvas->viewport()->grab().toImage();
    const auto uniform = [&image](const QPoint& pixel) {
        const QRect around(pixel - QPoint(2, 2), QSize(5, 5));
        if (!image.rect().contains(around))
            return false;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                if (image.pixel(x, y) != image.pixel(pixel))
                    return false;
        return true;
    };
    QVector<QColor> colours;
    for (const QPointF& place : places) {
        const QPoint pixel = canvas->mapFromScene(place);
        colours.append(uniform(pixel) ? image.pixelColor(pixel) : QColor());
    }
    return colours;
}

// The same colours at every place in view in both, and at least `least` such places.
inline void ExpectSameColours(const QVector<QColor>& now, const QVector<QColor>& before, int least,
                              const std::string& which)
{
    ASSERT_EQ(now.size(), before.size()) << which;
    int compared = 0;
    for (int i = 0; i < now.size(); ++i)
        if (now[i].isValid() && before[i].isValid()) {
            EXPECT_EQ(now[i].name().toStdString(), before[i].name().toStdString()) << which << " at place " << i;
            ++compared;
        }
    EXPECT_GE(compared, least) << which;
}
