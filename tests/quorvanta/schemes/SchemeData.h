/*
 * Gives each scheme test a fresh controller with one registered geography, whose data source then
 * takes whatever datasets the test needs. SetUp writes the points file, opens it and registers the
 * geography, and only then fetches the source that the dataset helpers use. Those helpers return
 * dataset ids, which a test passes to Load or puts into a scheme request.
 */
#pragma once
// A project for the scheme tests: one vector geography of five points observed over [0, 100],
// to which a test adds datasets of decimals, integers or texts by time slice, and value
// containers read from them.

#include "InstalledController.h"
#include "FivePointGeography.h"
#include "GeographyFixtures.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELT_ConstDataContainer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

class SchemeGeography : public MVectorData
{
public:
    SchemeGeography() : MVectorData(QStringLiteral("points"), DateOnly, QString()) {}
};

class SchemeData : public InstalledController
{
protected:
    static constexpr int kObjects = 5;

    void SetUp() override
    {
        InstalledController::SetUp();
        const std::string path = dir.filePath(QStringLiteral("points")).toStdString();
        // A fatal failure in SetUp makes gtest skip the test body, so tests can use geography and
        // source without checking them for null.
        ASSERT_TRUE(WriteFivePoints(path));
        geography = new SchemeGeography();
        ASSERT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        // Containers and scheme requests refer to a dataset by id alone, so the geography has to
        // be registered under its own id first.
        controller.GetGeoData().insert(geography->GetId(), geography);
        source = geography->GetVectorDataSource();
    }

    // Decimals over [0, 50) in realization 0; NaN marks a missing value. Further realizations
    // hold the values plus the realization number.
    int Decimals(const QString& name, const QVector<double>& values, int realizations = 1)
    {
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, realizations);
        for (int r = 0; r < realizations; ++r) {
            QVector<double> shifted = values;
            QSet<int> missing;
            for (int i = 0; i < shifted.size(); ++i) {
                if (std::isnan(shifted[i])) {
                    missing.insert(i);
                    // A missing slot gets a plain number and is marked by its index instead.
                    // Values { 3, NaN } in realization 1 are stored as { 4, 1 } with index 1
                    // missing.
                    shifted[i] = 0;
                }
                shifted[i] += r;
            }
            // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used
            // in a function that returns the id.
            EXPECT_TRUE(source->AddTimeSliceValues(id, r, TimeStamp(0, 50, true, false), shifted, missing, true, true));
        }
        return id;
    }

    int Integers(const QString& name, const QVector<int>& values, const QSet<int>& missing = {})
    {
        const int id = source->NewVectorDataset(name, DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 50, true, false), values, missing, true, true));
        return id;
    }

    int Texts(const QString& name, const QVector<QString>& values, const QSet<int>& missing = {})
    {
        const int id = source->NewVectorDataset(name, DataTypeCode::Text, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 50, true, false), values, missing, true, true));
        return id;
    }

    // The default time 10 lies inside the slice [0, 50) that the helpers write. From 50 on, their
    // datasets have no values.
    static VELT_ConstDataContainer Load(int id, qint64 time = 10, int realization = 0)
    {
        return VELT_ConstDataContainer(id, time, realization, false);
    }

    QTemporaryDir dir;
    SchemeGeography* geography = nullptr;
    MVectorDataSource* source = nullptr;
};
