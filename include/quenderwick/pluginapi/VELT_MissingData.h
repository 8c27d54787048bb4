#pragma once
// Which objects of a geography have no value, exchanged by value between the data library, the
// program and the method plug-ins. Copies share one body until a holder changes it; a record can be
// marked all-missing without touching its body.

#include "quenderwick_export.h"

#include "MissingData.h"

#include <QExplicitlySharedDataPointer>

struct GeoProps;

class QUENDERWICK_EXPORT VELT_MissingData
{
public:
    VELT_MissingData();
    // A pixel mask for a raster geography, an empty set of ids for any other.
    explicit VELT_MissingData(const GeoProps& geography);
    VELT_MissingData(MissingData::dataType kind, int objectCount);
    explicit VELT_MissingData(const QSet<int>& missingIds);
    VELT_MissingData(const VELT_MissingData& other);
    VELT_MissingData& operator=(const VELT_MissingData& other);
    ~VELT_MissingData();

    MissingData::dataType kind() const;
    // Bytes of the pixel mask; 0 for a record without one.
    int maskLength() const;
    bool isValid() const;
    bool noneMissing() const;
    int missingCount() const;
    bool isAllMissing() const;
    // Object id or pixel index; out-of-range pixels read as present.
    bool isMissing(int id) const;

    void setMissing(int id);
    // objectCount is the geography's object count, needed to expand an all-missing record.
    void unsetMissing(int id, int objectCount);
    void clearMissing();
    void setAllMissing(int count);

    QSet<int> missingIds() const;
    // ceil(pixels / 8) bytes; all zero while the record is all-missing.
    const unsigned char* missingPixels() const;

    // Union with the other record; returns a copy of the result.
    VELT_MissingData operator+=(const VELT_MissingData& other);
    VELT_MissingData operator+(const VELT_MissingData& other) const;

private:
    void detach();
    int maskBits() const;

    QExplicitlySharedDataPointer<MissingData> md;
    bool allMissing;
    int count;
};
