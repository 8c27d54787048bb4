#pragma once
// A raster dataset: one variable on every pixel of a raster geography, with, per realization, one
// image per time stamp (the stamps of a realization never overlap). All images share the pixel kind,
// bit depth and missing-value marker of the dataset, which owns them. A static dataset keeps at
// most one image per realization, under [0, 0].

#include "quenderwick_export.h"

#include "MDataset.h"
#include "MRasterObservation.h"
#include "MissingFlag.h"
#include "RealizationRasterDataFrequencies.h"
#include "TimeStamp.h"

#include <QList>
#include <QMap>
#include <QVector>

class QUENDERWICK_EXPORT MRasterDataset : public MDataset
{
    Q_OBJECT

public:
    typedef QMap<TimeStamp, MRasterObservation*> ImageMap;

    // The shell that a stream record fills; the source must be a raster data source.
    MRasterDataset(MDataSource* source, const QString& name);
    // An empty dataset on the source's grid with an empty image map per realization.
    MRasterDataset(MDataSource* source, int id, DataType type, const QString& name, const QString& text, int bitDepth,
                   int realizationCount);
    ~MRasterDataset() override;

    // The project-stream record: the base record, pixel kind, grid, marker, frequencies and the
    // record of every image (the pixels stay in the block store). The reader takes the layouts of
    // every data version; false when the record is damaged or cut short.
    bool SaveToStream(QDataStream& stream) override;
    bool RestoreFromStream(QDataStream& stream) override;
    DatasetProps GetProperties(const MGeoData* geography) const override;
    // Every image of the realization; checking in a realization without images is an error.
    bool CheckInRealization(int realization, int mode) const override;
    bool CheckOutRealization(int realization, int mode) const override;
    // True when different images (or an image and none) hold the two times; times are used as given.
    bool ObjectValueChanged(int realization, int objectId, qint64 time1, qint64 time2) override;
    bool RecalculateFrequencies() override;
    // Non-missing pixels of the image at the time; 0 without an image.
    int GetDataCount(int realization, qint64 time) const override;
    QList<TimeStamp> GetCommonTimeStamps(int realization) const override;
    QList<TimeStamp> GetDataIntervals(int realization, int objectId) const override;
    bool IsNumeric() const override;
    bool IsDecimal() const override;
    bool IsInteger() const override;
    // Made static, each realization keeps its earliest image under [0, 0]; made time-varying, it
    // loses its images. The frequencies are rebuilt and the time bounds become [0, 0].
    bool SetStatic(bool isStatic) override;
    // Becoming time-dependent puts each realization's image over the span; becoming static is
    // refused (false, nothing changed) while a realization holds more than one image.
    bool SetStatic(bool isStatic, const TimeStamp& timeDependentSpan) override;
    bool CanSetStatic(bool isStatic) const override;
    // Interpolation is not available.
    MDatum GetValue(int pixel, qint64 time, bool interpolate, int realization) const override;
    MDatum GetValue(int pixel, qint64 time, int realization) const override;
    // One image from a container of one value per pixel whose elements fit the dataset's kind and
    // bit depth; missing entries are overwritten with the dataset's missing value.
    bool AddTimeSliceValues(int realization, const TimeStamp& stamp, VELT_DataContainer& values, bool replace,
                            bool recalculate) override;

    // Statistics skip missing pixels and decimal values that are not finite. Boolean datasets have
    // none; a bit depth that the pixel kind does not have raises "Invalid bit depth" (integers) or
    // "Invalid raster data type" (decimals).
    bool CalcMinMaxMean(int realization) const override;
    bool CalcMinMaxMean(int realization, qint64 time) const override;
    // The population deviation of the image at the time; "Invalid raster type" for boolean and
    // colour datasets.
    bool GetStdDev(int realization, qint64 time, double& deviation) const override;
    // Class limits over the value frequencies of all realizations; none when no value is counted.
    QList<double> GetIntervalBreaks(int realization, int breakCount, ClassificationType method,
                                    bool showProgress) const override;
    // Some counted value is neither missing nor, for decimals, infinite.
    bool IsValid() const override;
    // Some pixel of some image holds the missing value (or it was counted in).
    bool HasMissing(int realization) const override;
    bool IsNormalScoreDataset(qint64 time, int realization) const override;

    virtual bool GetContainingTimeStamp(int realization, qint64 time, TimeStamp& stamp) const;
    // True when the read that fits the data type fails: also outside the grid or without an image.
    virtual bool IsPixelMissing(int realization, int column, int row, qint64 time) const;

    // Value frequencies over every realization and image, from the map of the pixel kind; the
    // tables and counts leave the missing value out.
    QMap<MDatum, int> GetDataFrequencies() const override;
    int UniqueValueCount(bool* capped) const override;
    // A decimal value for a decimal dataset, an integer (whose low bits are the key) for the others.
    int GetDatumFrequency(const MDatum& value) const override;
    // The maps of each key type, the missing value included; only the pixel kind's map is filled.
    virtual const QMap<unsigned char, int>* GetInt8Frequencies() const;
    virtual const QMap<unsigned short, int>* GetInt16Frequencies() const;
    virtual const QMap<unsigned int, int>* GetInt32Frequencies() const;
    virtual const QMap<quint64, int>* GetInt64Frequencies() const;
    virtual const QMap<double, int>* GetDoubleFrequencies() const;
    virtual const QMap<float, int>* GetFloatFrequencies() const;
    virtual const QMap<unsigned short, int>* GetHalfFloatFrequencies() const;
    // Count one value in, or out, of the map of its key type.
    virtual void UpdateInt8Frequencies(unsigned char value, bool add);
    virtual void UpdateInt16Frequencies(unsigned short value, bool add);
    virtual void UpdateInt32Frequencies(unsigned int value, bool add);
    virtual void UpdateInt64Frequencies(quint64 value, bool add);
    virtual void UpdateDoubleFrequencies(double value, bool add);
    virtual void UpdateFloatFrequencies(float value, bool add);
    virtual void UpdateHalfFloatFrequencies(unsigned short value, bool add);

    int GetRasterBitDepth() const { return mBitDepth; }
    void GetRasterDims(unsigned& columns, unsigned& rows) const;
    MissingFlag GetMissingFlag() const { return mMissingFlag; }
    void SetMissingFlag(const MissingFlag& flag) { mMissingFlag = flag; }
    // The marker's test for each pixel element.
    bool IsMissing(double value) const;
    bool IsMissing(float value) const;
    bool IsMissing(quint8 value) const;
    bool IsMissing(quint16 value) const;
    bool IsMissing(quint32 value) const;
    bool IsMissing(quint64 value) const;
    bool IsMissing(qint8 value) const;
    bool IsMissing(qint16 value) const;
    bool IsMissing(qint32 value) const;
    bool IsMissing(qint64 value) const;

    // The stamps of the realization's images, ascending.
    QList<TimeStamp> GetRasterIntervals(int realization) const;
    // The image whose stamp contains the time; null when there is none. Check it out before reading.
    const MRasterObservation* GetConstRasterInfo(int realization, qint64 time) const;

    // The pixel as an unsigned or signed integer, or as a decimal; false without an image, outside
    // the grid, or when missing.
    bool GetValue(int realization, int column, int row, qint64 time, quint64& value) const;
    bool GetValue(int realization, int column, int row, qint64 time, qint64& value) const;
    bool GetValue(int realization, int column, int row, qint64 time, double& value) const;
    bool GetValueAsDecimal(int realization, int pixel, qint64 time, double& value) const;
    bool GetValueAsDecimal(int realization, int column, int row, qint64 time, double& value) const;
    // The whole image, missing pixels as -infinity (which outMissing then names); false without an image.
    bool GetValuesAsDecimal(int realization, qint64 time, QVector<double>& values, MissingFlag& outMissing) const;

    // One pixel of the image stored under exactly the stamp ("Time stamp mismatch" for a stamp that
    // only overlaps one); decimal values for decimal datasets, signed ones for signed datasets,
    // unsigned values never. The value is counted in the frequencies; the one it replaced is not
    // counted out. Removes the variogram models.
    bool SetValue(int realization, double value, int column, int row, const TimeStamp& stamp);
    bool SetValue(int realization, qint64 value, int column, int row, const TimeStamp& stamp);
    bool SetValue(int realization, quint64 value, int column, int row, const TimeStamp& stamp);

    // Stores a copy of the band under the stamp. Replacing, stored images that overlap it are cut
    // back to the times it does not cover (keeping copies of their pixels); filling, the band goes
    // only where no image is. Refused for a band of another grid, kind or bit depth.
    bool AddRasterValues(int realization, const TimeStamp& stamp, const MRasterBand& band, bool replace,
                         bool recalculate);

protected:
    // The realizations of records before 180005, which carried the pixels: one realization's
    // images, or one band, in the layout of the data versions the name tells.
    ImageMap ReadPre16005Realization(QDataStream& stream) const;
    ImageMap ReadPre170011Realization(QDataStream& stream) const;
    ImageMap ReadPre180005Realization(QDataStream& stream) const;
    MRasterBand ReadPre160005RasterObs(QDataStream& stream) const;
    MRasterBand ReadPre170011RasterObs(QDataStream& stream) const;
    MRasterBand ReadPre180005RasterObs(QDataStream& stream) const;

    // The image stored under exactly the stamp; null when no stored stamp overlaps it.
    MRasterObservation* GetRasterInfo(int realization, const TimeStamp& stamp);
    // The time or stamp an operation uses: 0 or [0, 0] for a static dataset.
    qint64 UsedTime(qint64 time) const { return mStatic ? 0 : time; }
    TimeStamp UsedStamp(const TimeStamp& stamp) const;

    int mBitDepth;
    unsigned mRows;
    unsigned mColumns;
    MissingFlag mMissingFlag;
    RealizationRasterDataFrequencies mFrequencies;
    QMap<int, ImageMap> mRealizationData;

private:
    // Records up to 180082 kept frequencies per realization; they are merged into one.
    bool ReadRealizationFrequencies(QDataStream& stream);
    bool ReadRealizations(QDataStream& stream);
    bool ReadOldRealizations(QDataStream& stream);

    void Initialize();
    // The image whose stamp contains the time, the time used as given; its stamp goes to stamp.
    const MRasterObservation* ImageAt(int realization, qint64 time, TimeStamp* stamp = nullptr) const;
    // Fills the container's missing entries and sets the marker for its element type; false when
    // the container's elements do not fit the dataset.
    bool PrepareContainer(VELT_DataContainer& values);
    // True when some realization holds an image.
    bool HoldsImages() const;
    // For 8- and 16-bit integer pixels: the highest value that neither the container's present
    // entries nor the stored images hold; false when every value is held.
    bool HighestValueNoPixelHolds(const VELT_DataContainer& values, bool signedPixels, qint64& value) const;
    static void DeleteImages(ImageMap& images);
    // Writes one pixel of the image stored under the stamp and drops the variogram models.
    template <typename T>
    bool WritePixel(int realization, T value, int column, int row, const TimeStamp& stamp);
};
