#pragma once
// The values of one dataset at one time and realization, read in the dataset's own element type,
// with the record of the objects that have no value. Holds one check-out of the dataset's data for
// as long as it lives; copies hold their own and share the values.

#include "quenderwick_export.h"

#include "VELT_DataContainer.h"
#include "VELT_MissingData.h"

#include <QPointer>
#include <QString>
#include <QVector>

class MDataset;
class MRasterDataset;
class MRasterObservation;

class QUENDERWICK_EXPORT VELT_ConstDataContainer
{
public:
    // Holds nothing: id -1, no values.
    VELT_ConstDataContainer();
    // The dataset of the packed id in the installed controller's project; an id below 0, a
    // geography without object or a dataset number its source does not know give an empty container.
    VELT_ConstDataContainer(int datasetId, qint64 time, int realization, bool interp);
    // dataset is an MDataset; a dataset without values at the time gives an all-missing record.
    VELT_ConstDataContainer(void* dataset, qint64 time, int realization);
    VELT_ConstDataContainer(const VELT_ConstDataContainer& other);
    VELT_ConstDataContainer& operator=(const VELT_ConstDataContainer& other);
    ~VELT_ConstDataContainer();

    bool isValid() const { return mId != -1; }
    int id() const { return mId; }
    qint64 time() const { return mTime; }
    int realization() const { return mRealization; }
    int count() const { return nObjects; }
    VELT_DataContainer::DataType type() const { return mType; }

    bool isVectorData() const { return (mType & 0x0000FFFFu) != 0; }
    bool isRasterData() const { return (mType & 0xFFFF0000u) != 0; }
    bool isDecimalData() const { return (mType & 0x00030003u) != 0; }
    bool isSignedIntegerData() const { return (mType & 0x00700070u) != 0; }
    bool isUnsignedIntegerData() const { return (mType & 0x07000700u) != 0; }
    bool isIntegerData() const { return (mType & 0x07700770u) != 0; }
    bool isNumericData() const { return (mType & 0x07730773u) != 0; }
    bool isColorData() const { return (mType & 0xF0000000u) != 0; }
    bool isStringData() const { return mType == VELT_DataContainer::VectorString; }

    const VELT_MissingData& getMissingData() const { return missing; }
    bool isMissing(int index) const { return missing.isMissing(index); }
    bool hasColorTable() const { return !data.colorTable.isEmpty(); }
    QVector<unsigned int> getColorTable() const { return data.colorTable; }

    // Reads refuse an index outside the container, an empty container, a missing value and a value
    // of another kind, in that order, with an internal error.
    double value(int index) const;
    double operator[](int index) const { return value(index); }
    qint64 intvalue(int index) const;
    quint64 uintvalue(int index) const;
    QString strvalue(int index) const;
    // The pixel's channels (0 .. 255) of a colour raster; the result is the pixel value, or the
    // colour-table entry of an 8-bit pixel.
    quint64 colorValues(int index, unsigned short& alpha, unsigned short& red, unsigned short& green,
                        unsigned short& blue) const;
    int validCount() const;
    // The values in the code's element type; null for text.
    const void* getNumericDataPtr() const;
    // Same dataset, code, marks and values.
    bool compareData(const VELT_ConstDataContainer& other) const;
    // -1, 0 or 1; missing values order last.
    int compareValues(int id1, int id2) const;
    // Indices of present, finite values in ascending value order (not stable).
    void getSortedIndices(QVector<int>& indices) const;
    // Steps through the values on a grid thinned by the sampling step.
    void incSampleIndex(double& index, double& row, double& column) const;

    struct Values
    {
        QVector<double> doubleVectorData;
        QVector<float> floatVectorData;
        QVector<quint16> halfVectorData;
        QVector<qint8> int8VectorData;
        QVector<qint16> int16VectorData;
        QVector<qint32> int32VectorData;
        QVector<qint64> int64VectorData;
        QVector<QString> stringVectorData;
        // The pixel bytes of the observation, read in place; only the pointer of the code is set.
        const double* doubleRasterData = nullptr;
        const float* floatRasterData = nullptr;
        const quint16* halfRasterData = nullptr;
        const qint8* int8RasterData = nullptr;
        const qint16* int16RasterData = nullptr;
        const qint32* int32RasterData = nullptr;
        const qint64* int64RasterData = nullptr;
        const quint8* uint8RasterData = nullptr;
        const quint16* uint16RasterData = nullptr;
        const quint32* uint32RasterData = nullptr;
        const quint64* uint64RasterData = nullptr;
        QVector<unsigned int> colorTable;
        const MRasterObservation* observation = nullptr;
    };

private:
    // The owned copy reads colour pixels, which the public reads refuse, in their own type.
    friend class VELT_DataContainer;

    void LoadFromDataset(MDataset* dataset, qint64 time, int realization, bool interp);
    void LoadRaster(MRasterDataset* dataset, qint64 time, int realization);
    // The observation's pixel bytes behind the pointer of the code, with the missing pixels marked.
    void ReadPixels(const MRasterDataset& dataset);
    void CheckOutData() const;
    void CheckInData() const;
    // The first value in the code's element type; null for text or when nothing is loaded.
    const void* elements() const;
    void checkRead(int index) const;

    VELT_DataContainer::DataType mType;
    qint64 mTime;
    bool mInterp;
    int nObjects;
    int mId;
    int mRealization;
    int mColumns;
    double mSamplingStep;
    double mReciprocalColumns;
    Values data;
    VELT_MissingData missing;
    // The dataset checked out; a dataset removed meanwhile leaves it null.
    QPointer<MDataset> mDataset;
};
