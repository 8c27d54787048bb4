/*
 * Supplies a small concrete geography of four objects, a data source that makes its datasets, and
 * a controller that holds such geographies by id. The geography derives its source's first dataset
 * id from its own id. Saved and Restore carry a record through a byte array, and Restore reads it
 * by the loading version in force, which the caller sets.
 */
#pragma once
// A plain geography with a vector data source, for tests of the geography base and the controller.

#include "ControllerBase.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MVectorDataset.h"

#include <QDataStream>

#include <gtest/gtest.h>

class TestSource : public MDataSource
{
public:
    explicit TestSource(int firstId) : MDataSource(QString(), firstId) { mType = VectorSource; }
    int NewDataset(const QString& name)
    {
        const int id = GetNewDatasetId();
        StoreDataset(new MVectorDataset(this, MVectorDataset::TimeSlice, id, 2, name, QString(), 4, 1));
        return id;
    }
};

class TestGeography : public MGeoData
{
public:
    explicit TestGeography(const QString& name, TimeFormat format = DateOnly, bool withLayers = false)
        : MGeoData(name, format, QString())
    {
        // The geography id becomes the upper 16 bits of the dataset ids: id 3 gives 196608. The
        // mask keeps 15 bits, so the shift cannot reach the sign bit.
        mDataSource = new TestSource((mId & 0x7fff) << 16);
        if (withLayers) {
            auto* layers = new MAttributes(4);
            for (int k = 0; k < 3; ++k)
                layers->AddAttribute();
            mAttributes.append(layers);
        }
    }
    ~TestGeography() override { ++destroyed; }
    // The cast holds as long as mDataSource is still the object made in the constructor.
    TestSource* Source() { return static_cast<TestSource*>(mDataSource); }
    QList<MAttributes*>& Layers() { return mAttributes; }

    bool IsValid() const override { return true; }
    GeoProps GetProperties() const override { return GeoProps(); }
    unsigned GetObjectCount() const override { return 4; }
    TimeStamp GetTimeBounds() const override { return TimeStamp(); }
    RectInT GetBoundingRect() const override { return RectInT(); }
    bool HasObjectsWithMissingData(int) const override { return false; }
    void SelectObjectsByValue(int, int, qint64, const QSet<MDatum>&, int) override {}
    void SelectObjectsByRange(int, int, qint64, double, double, int) override {}

    static int destroyed;
};

// Owns its geographies the way the application's controller does.
class TestController : public ControllerBase
{
public:
    TestGeography* Add(const QString& name)
    {
        auto* geography = new TestGeography(name);
        mGeoData.insert(geography->GetId(), geography);
        return geography;
    }
};

// A geography's record as written, and read back into another.
inline QByteArray Saved(MGeoData& geography)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(geography.SaveToStream(out));
    return bytes;
}

inline bool Restore(MGeoData& geography, const QByteArray& bytes)
{
    QDataStream in(bytes);
    // Hands back the result unchecked, since many callers expect the read to fail.
    return geography.RestoreFromStream(in);
}
