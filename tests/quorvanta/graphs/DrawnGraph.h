#pragma once
// A graph's picture once its strips are laid out and its canvas's layers have drawn what it shows.

#include "map/MGeoLayerCanvas.h"
#include "movie/CanvasFrameSource.h"
#include "plots/MGraphWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

inline QImage DrawnGraph(MGraphWidget* graph)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(QTest::qWaitFor([graph] { return CanvasFrameSource::IsSettled(*graph->GetLayerCanvas()); }, 10000));
    return graph->grab().toImage();
}
