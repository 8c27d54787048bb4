/*
 * Builds a small world for histogram tests and takes it down again. Objects creates a geography,
 * Values adds a dataset to it and returns the id, and Open turns such ids into a graph in the
 * shared window. Shown and Centre then read the cells from that graph. The window and the warning
 * hook exist from SetUp to TearDown, so a second Open in one test works on the same window.
 */
#pragma once
// Columbus's CRIME, HOVAL and INC as R read them (tests/data/graphs/histogram2d.out) on 49 points of
// a geography, beside an animated graph window in which a two-dimensional histogram is set up, with
// the warnings the program gives recorded.

#include "../mapcanvas/MapFixture.h"

#include "ReferenceRecords.h"
#include "base/ProgramServices.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "plots/HistogramCells.h"
#include "plots/M2DHistogramWidget.h"
#include "plots/MHistogramLayer.h"

#include <QPointer>

#include <cmath>
#include <limits>

// Marks a missing value in the lists given to Values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Histogram2DTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // The hook captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
        window = new MAnimatedGraphWindow(DateOnly);
        // Closing the window must not delete it, because TearDown does that.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(600, 450);
        records = ReferenceRecords::Read(QStringLiteral("histogram2d.out"));
        // One value is needed for each of the 49 points created next; a shorter record ends SetUp
        // here.
        ASSERT_EQ(records.values.value(QStringLiteral("CRIME")).size(), 49u);
        columbus = Objects(49, QStringLiteral("columbus"));
        for (const char* name : { "CRIME", "HOVAL", "INC" })
            ids[name] = Values(columbus, name, records.values.value(name));
    }

    void TearDown() override
    {
        // The QPointer turns null if the window was deleted earlier, and deleting null does
        // nothing.
        delete window.data();
        ProgramServices::warningBox = nullptr;
        MapFixture::TearDown();
    }

    // n points in a row, existing from 0 to 100.
    MGeoVectorData* Objects(int n, const QString& name)
    {
        // For n = 3 the points lie at x = 0, 1 and 2, at height 0.5 in a world 3 wide and 1 high.
        VELTBuilder builder(RectInT(Rect2D { 0, double(n), 0, 1 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < n; ++i)
            builder.CreateChain({ new KRPoint(i, 0.5) }, { Range("[0,100]") }, i);
        return Register(builder, name);
    }

    // A decimal dataset of one slice over 0 .. 100, NaN values missing.
    static DataId Values(MGeoVectorData* geography, const QString& name, const std::vector<double>& values,
                         const TimeStamp& stamp = TimeStamp(0, 100, true, true))
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        QSet<int> missing;
        for (size_t i = 0; i < values.size(); ++i)
            if (std::isnan(values[i]))
                missing.insert(int(i));
        const QVector<double> slice(values.begin(), values.end());
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // The id is returned even after a failure.
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, stamp, slice, missing, true, true));
        return DataId(id);
    }

    M2DHistogramWidget* Open(MGeoData* geography, const DataId& x, int nx, const DataId& y, int ny,
                             const DataId& cell = DataId(), bool equalIntervals = true)
    {
        // Null means that the setup failed or that the window holds another kind of graph, so
        // callers check the result.
        if (!GraphWindowSetup::Setup2DHistogram(x, nx, *window, geography, y, ny, cell, equalIntervals, QString()))
            return nullptr;
        return dynamic_cast<M2DHistogramWidget*>(window->GetGraphWidget());
    }

    static const HistogramCells* Shown(const M2DHistogramWidget* graph)
    {
        return graph->GetHistogramLayer() ? graph->GetHistogramLayer()->ShownCells() : nullptr;
    }

    // The middle of a cell in the graph's world.
    static QPointF Centre(const M2DHistogramWidget* graph, int cell)
    {
        // Needs a graph whose layer shows cells, as the result of Shown is used without a null
        // check.
        return Shown(graph)->GetGeometry().CellRect(cell).center();
    }

    QPointer<MAnimatedGraphWindow> window;
    QStringList warnings;
    ReferenceRecords records;
    MGeoVectorData* columbus = nullptr;
    QMap<QString, DataId> ids;
};
