#include "dialogs/NeutralModelRealizations.h"

#include "DataTypeCode.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "MVectorDataSource.h"
#include "StatisticsAPI.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_DataContainer.h"
#include "VELT_Progress.h"
#include "base/ProgramServices.h"

#include <exception>

namespace {

// Removes the dataset when the scope ends before Keep was called.
class UnfinishedDataset
{
public:
    UnfinishedDataset(MDataSource& source, int id) : mSource(source), mId(id) {}
    ~UnfinishedDataset()
    {
        if (mId >= 0)
            mSource.RemoveDataset(DataId(mId));
    }
    UnfinishedDataset(const UnfinishedDataset&) = delete;
    UnfinishedDataset& operator=(const UnfinishedDataset&) = delete;
    int Keep()
    {
        const int id = mId;
        mId = -1;
        return id;
    }

private:
    MDataSource& mSource;
    int mId;
};

// The middle of the stamp without overflowing 64 bits.
qint64 Midpoint(const TimeStamp& stamp)
{
    return stamp.startTime / 2 + stamp.endTime / 2 + (stamp.startTime % 2 + stamp.endTime % 2) / 2;
}

void WarnGenerationError()
{
    ProgramServices::warningBox(QStringLiteral("Error generating realizations"),
                                QStringLiteral("An error was encountered generating the realizations.  Insufficient "
                                               "memory might be the cause."));
}

} // namespace

int NeutralModelRealizations::GenerateUncorrelated(MGeoData& destination, const DataId& mask, int count,
                                                   const QString& name)
{
    MDataSource* source = destination.GetDataSource();
    if (!source || count <= 0)
        return -1;
    const GeoProps props = destination.GetProperties();
    const bool raster = props.geoType == GeoProps::Raster;
    const int objects = int(source->GetObjectCount());
    const TimeStamp stamp = destination.GetTimeBounds();

    VELT_Progress progress("Data realizations", "Generating spatially uncorrelated realizations...", "Cancel");
    int id = -1;
    if (raster) {
        auto* rasters = dynamic_cast<MRasterDataSource*>(source);
        id = rasters ? rasters->NewRasterDataset(name, DataTypeCode::RasterDecimal, 64, count, QString()) : -1;
    } else {
        auto* vectors = dynamic_cast<MVectorDataSource*>(source);
        id = vectors ? vectors->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, count,
                                                 QString())
                     : -1;
    }
    if (id < 0)
        return -1;
    UnfinishedDataset unfinished(*source, id);
    MDataset* dataset = source->GetDataset(DataId(id));
    dataset->GetMetaData().setTag(QStringLiteral("Normal scores"), 1);

    try {
        const qint64 time = Midpoint(stamp);
        VELT_MissingData missing(props);
        if (mask.isValid())
            missing = VELT_ConstDataContainer(int(mask), time, 0, false).getMissingData();
        const auto type = raster ? VELT_DataContainer::RasterDouble : VELT_DataContainer::VectorDouble;
        for (int r = 0; r < count; ++r) {
            VELT_DataContainer values(type, VELT_GetNormalDeviates(objects), missing);
            if (!dataset->AddTimeSliceValues(r, stamp, values, true, false)) {
                WarnGenerationError();
                return -1;
            }
            if (!VELT_Progress::UpdateProgress(int(qint64(r) * 100 / count),
                                               "Generating spatially uncorrelated realizations..."))
                return -1;
        }
    } catch (const std::exception&) {
        WarnGenerationError();
        return -1;
    }
    VELT_Progress::UpdateProgress(-1, "Indexing dataset values...");
    if (!dataset->RecalculateFrequencies())
        return -1;
    id = unfinished.Keep();
    source->AnnounceNewDataset(DataId(id), true);
    return id;
}
