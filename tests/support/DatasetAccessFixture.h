/*
 * Builds a fresh project for each test on top of the installed controller. SetUp writes the
 * polygons to a file in a temporary directory, opens that file as a geography, registers it with
 * the controller and then fills datasets through its data source; the raster goes through the
 * VELT_ functions instead. The ids it collects are what tests use to reach the data. A failed
 * ASSERT leaves SetUp at once, so the ids of later steps stay at -1.
 */
#pragma once
// A project for the dataset access tests: three polygons observed over [0, 100] with a decimal
// dataset stored by slices, an integer one stored by series, two more named like the first, and a
// 2 x 2 decimal raster with images over [0,50) and [50,100).

#include "DatasetAccessAPI.h"
#include "KRPolygon.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "RasterAPI.h"
#include "VELTBuilder.h"

#include "GeographyFixtures.h"
#include "InstalledController.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class VectorGeography : public MVectorData
{
public:
    VectorGeography() : MVectorData(QStringLiteral("v"), DateOnly, QString()) {}
};

// The start is included and the end is not, so Span(0, 50) and Span(50, 100) meet at 50 without
// sharing it.
inline Interval Span(qint64 start, qint64 end) { return TimeStamp(start, end, true, false).toInterval(); }

inline QVector<TimeStamp> Stamps(const QVector<Interval>& intervals)
{
    QVector<TimeStamp> stamps;
    // Both inclusive flags are carried over, so a half-open interval stays half-open.
    for (const Interval& interval : intervals)
        stamps.append(TimeStamp(interval.startTime, interval.endTime, interval.inclusiveStart, interval.inclusiveEnd));
    return stamps;
}

class DatasetAccess : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        const std::string path = dir.filePath(QStringLiteral("v")).toStdString();
        VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        // The triangles are 5 wide and start 10 apart, so they never touch: chain 1 has the
        // corners (10,0), (15,0) and (15,5).
        for (int chain = 0; chain < 3; ++chain)
            builder.CreateChain({ new KRPolygon(QVector<QPointF> {
                                    { chain * 10.0, 0 }, { chain * 10.0 + 5, 0 }, { chain * 10.0 + 5, 5 } }) },
                                { Range("[0,100]") }, chain);
        // Finish has to succeed before OpenGeography below can read the same path.
        ASSERT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto* geography = new VectorGeography();
        // release() gives up the smart pointer's ownership, so Initialize receives a raw pointer.
        ASSERT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        controller.GetGeoData().insert(geography->GetId(), geography);
        vector = geography->GetId();
        source = geography->GetVectorDataSource();

        // Slices [0,10) = 1 2 3 and [10,20) = 4 - 6 (object 1 missing).
        slices = source->NewVectorDataset(QStringLiteral("pop"), 1, MVectorDataset::TimeSlice, 1, QStringLiteral("a"));
        ASSERT_TRUE(source->AddTimeSliceValues(slices, 0, TimeStamp(0, 10, true, false), QVector<double> { 1, 2, 3 },
                                               {}, true, false));
        // The 0 only fills object 1's place in the list; the { 1 } after it marks that object as
        // missing.
        ASSERT_TRUE(source->AddTimeSliceValues(slices, 0, TimeStamp(10, 20, true, false), QVector<double> { 4, 0, 6 },
                                               { 1 }, true, false));
        // Series: object 0 over [0,5) and [5,8), object 1 over [2,4); three realizations.
        series = source->NewVectorDataset(QStringLiteral("rate"), 2, MVectorDataset::TimeSeries, 3);
        ASSERT_TRUE(source->AddTimeSeriesValues(
            series, 0, 0,
            QVector<QPair<TimeStamp, int>> { { TimeStamp(0, 5, true, false), 7 }, { TimeStamp(5, 8, true, false), 8 } },
            true, false));
        // Object 2 gets no series at all, and object 1 has no value outside [2,4), so tests can
        // ask for absent values.
        ASSERT_TRUE(source->AddTimeSeriesValues(
            series, 0, 1, QVector<QPair<TimeStamp, int>> { { TimeStamp(2, 4, true, false), 9 } }, true, false));
        // A second "pop" (higher id) and a "Pop".
        twin = source->NewVectorDataset(QStringLiteral("pop"), 1, MVectorDataset::TimeSlice, 1);
        // Neither of these two receives values, unlike the first "pop", and this one differs from
        // it in case alone.
        cased = source->NewVectorDataset(QStringLiteral("Pop"), 1, MVectorDataset::TimeSlice, 1);

        // A 2 x 2 raster with images over [0,50) and [50,100).
        raster = VELT_CreateNewRasterGeography(QStringLiteral("r"), 2, 2, QRectF(0, 0, 2, 2), Span(0, 100), DateOnly,
                                               QString(), QString());
        ASSERT_GE(raster, 0);
        image = VELT_NewRasterDataset(raster, QStringLiteral("img"), 256, 64, 1, QString());
        ASSERT_GE(image, 0);
        // The second value equals the -9.0 passed after the list, while the next image has no such
        // value.
        ASSERT_TRUE(VELT_AddRasterValues(image, 0, Span(0, 50), QVector<double> { 1, -9, 3, 4 }, -9.0, true, false));
        ASSERT_TRUE(VELT_AddRasterValues(image, 0, Span(50, 100), QVector<double> { 1, 2, 3, 4 }, -9.0, true, false));
    }

    // Deletes the directory and the polygon file in it when the fixture is destroyed.
    QTemporaryDir dir;
    // Borrowed from the geography; the fixture does not delete it.
    MVectorDataSource* source = nullptr;
    int vector = -1, raster = -1;
    int slices = -1, series = -1, twin = -1, cased = -1, image = -1;
};
