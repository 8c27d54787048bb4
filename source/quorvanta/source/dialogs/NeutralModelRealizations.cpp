/*
 * Builds stacks of independent standard normal realizations, turns datasets into normal scores,
 * and rescales variogram models. Both functions that make a dataset take the same path: they
 * create it in the geography's source, put it under a scope guard, fill it, index it, release the
 * guard and then announce it. A return or exception before the release removes the dataset again.
 * Vector stacks are streamed batch by batch into a writer, while other stacks are stored one
 * realization at a time as the next batch is drawn on another thread. The generator's rows are
 * requested in batch order in both cases.
 */
#include "dialogs/NeutralModelRealizations.h"

#include "DataTypeCode.h"
#include "DecimalStackWriter.h"
#include "GaussianStream.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "StatisticsAPI.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_DataContainer.h"
#include "VELT_Progress.h"
#include "base/ProgramServices.h"
#include "velt_error.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <memory>

namespace {

// Realizations drawn at once: a few rows for each drawing thread, whose jump ahead to its rows
// costs little beside drawing them.
constexpr int kRowsPerDrawingThread = 3;

// Removes the dataset when the scope ends before Keep was called.
class UnfinishedDataset
{
public:
    // Holds the source by reference, so the source must outlive the guard. Creating the dataset
    // stays the caller's job.
    UnfinishedDataset(MDataSource& source, int id) : mSource(source), mId(id) {}
    ~UnfinishedDataset()
    {
        // A negative id means that Keep has run and there is nothing left to remove.
        if (mId >= 0)
            mSource.RemoveDataset(DataId(mId));
    }
    // A copy would hold the same id and remove the dataset a second time.
    UnfinishedDataset(const UnfinishedDataset&) = delete;
    UnfinishedDataset& operator=(const UnfinishedDataset&) = delete;
    int Keep()
    {
        // Disarms the guard while handing the id on, so the destructor leaves the dataset in
        // place.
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
    // Halving first keeps the sum in range, and the last term restores what the two divisions
    // dropped: for 3 and 5 this is 1 + 2 + (1 + 1) / 2 = 4.
    return stamp.startTime / 2 + stamp.endTime / 2 + (stamp.startTime % 2 + stamp.endTime % 2) / 2;
}

// The standard normal quantile of a probability in (0, 1), to full double precision: the data
// library's rational approximation (relative error about 1e-9) with one Halley step on the error
// function. The upper half is taken as the mirror of the lower, whose probability is exact.
double NormalQuantile(double lower, double upper)
{
    // Works on the smaller tail, where a double keeps its relative precision. For lower 0.875 and
    // upper 0.125 the quantile of 0.125, about -1.15, is computed and returned as 1.15.
    const bool mirrored = upper < lower;
    const double p = mirrored ? upper : lower;
    double z = 0;
    VELT_GetNormalQuantile(p, z);
    // The error of z measured as a probability: half of erfc(-z / sqrt 2) is the normal
    // distribution function at z. As p is at most one half, z is not positive apart from rounding,
    // and erfc gives the small tail directly instead of as a difference from 1.
    const double e = 0.5 * std::erfc(-z / M_SQRT2) - p;
    // Dividing the error by the normal density at z turns it into a Newton step; the next line
    // adds the second-order term that makes it Halley's.
    const double u = e * std::sqrt(2 * M_PI) * std::exp(0.5 * z * z);
    z -= u / (1 + 0.5 * z * u);
    return mirrored ? -z : z;
}

void WarnGenerationError()
{
    ProgramServices::warningBox(QStringLiteral("Error generating realizations"),
                                QStringLiteral("An error was encountered generating the realizations.  Insufficient "
                                               "memory might be the cause."));
}

// Batches are drawn in order, so that the stack is the generator's sequence as if drawn here.
int BatchSize() { return kRowsPerDrawingThread * GaussianStream::DrawingThreads(); }

bool ReportDrawn(int drawn, int count)
{
    // The product is taken in 64 bits, since drawn * 100 could overflow an int for a large count.
    // The count must not be zero.
    return VELT_Progress::UpdateProgress(int(qint64(drawn) * 100 / count),
                                         "Generating spatially uncorrelated realizations...");
}

// Each drawing thread stores its rows as it draws them. The rows of two batches take turns, one
// drawn into while the other is counted, so that the stack's memory is taken once and not for each
// batch again. False on a cancel.
bool StreamVectorStack(DecimalStackWriter& writer, int count, int objects)
{
    QVector<QVector<double>> drawing, counted;
    const int batchSize = BatchSize();
    for (int first = 0; first < count; first += batchSize) {
        // The last batch takes what is left: 50 realizations in batches of 24 are drawn as 24, 24
        // and 2.
        const int size = std::min(batchSize, count - first);
        writer.BeginBatch(size);
        // The callback runs on the drawing threads, so StoreRow must cope with calls for different
        // rows at the same time. BeginBatch has to come first and EndBatch after the last row is
        // drawn.
        GaussianStream::Current().NextRows(drawing, size, objects,
                                           [&writer](int k, const QVector<double>& row) { writer.StoreRow(k, row); });
        writer.EndBatch(drawing);
        if (!ReportDrawn(first + size, count))
            return false;
        // EndBatch was just given these rows, so the next pass must draw into the other buffer.
        std::swap(drawing, counted);
    }
    return true;
}

// The next batch is drawn while the dataset stores this one realization by realization; the rows
// of two batches take turns. False on a cancel or when a realization could not be stored, which
// was warned of.
bool StoreEachRealization(MDataset& dataset, VELT_DataContainer::DataType type, const TimeStamp& stamp,
                          const VELT_MissingData& missing, int count, int objects)
{
    using Batch = QVector<QVector<double>>;
    // Takes the rows by value and gives them back, so a batch has one owner at a time and its
    // memory travels through the future instead of being shared between threads.
    const auto draw = [objects](Batch rows, int size) {
        GaussianStream::Current().NextRows(rows, size, objects);
        return rows;
    };
    const int batchSize = BatchSize();
    // The first batch is under way before the loop starts. If the function returns early, the
    // destructor of a future from std::async waits for its draw, so no draw goes on after the
    // call.
    std::future<Batch> next = std::async(std::launch::async, draw, Batch(), std::min(batchSize, count));
    Batch spare;
    for (int first = 0; first < count; first += batchSize) {
        // Waits for the draw in progress, so two draws never overlap and the generator's order is
        // kept. An exception thrown while drawing comes out here and reaches the handler in
        // GenerateUncorrelated.
        Batch batch = next.get();
        const int after = first + batch.size();
        // No draw is started after the last batch, which would advance the generator beyond the
        // rows that are used. The spare is empty on the first pass and later holds the rows of the
        // batch before this one.
        if (after < count)
            next = std::async(std::launch::async, draw, std::move(spare), std::min(batchSize, count - after));
        for (int k = 0; k < batch.size(); ++k) {
            VELT_DataContainer values(type, batch[k], missing);
            // The index counts over the whole stack: row 2 of a batch that begins at 24 is
            // realization 26.
            if (!dataset.AddTimeSliceValues(first + k, stamp, values, true, false)) {
                WarnGenerationError();
                return false;
            }
        }
        if (!ReportDrawn(after, count))
            return false;
        // Hands this batch's memory to the next draw to be launched; the draw now running has its
        // own rows.
        spare = std::move(batch);
    }
    return true;
}

} // namespace

int NeutralModelRealizations::GenerateUncorrelated(MGeoData& destination, const DataId& mask, int count,
                                                   const QString& name)
{
    MDataSource* source = destination.GetDataSource();
    // Leaves before a dataset exists. The count must be positive for the progress percentage,
    // which divides by it, and for the first batch, which is launched without a further test.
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
        // A source of the wrong class is treated like a refused creation: the id stays negative
        // and the function returns -1 with nothing to remove.
        id = rasters ? rasters->NewRasterDataset(name, DataTypeCode::RasterDecimal, 64, count, QString()) : -1;
    } else {
        auto* vectors = dynamic_cast<MVectorDataSource*>(source);
        id = vectors
                 ? vectors->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, count, QString())
                 : -1;
    }
    if (id < 0)
        return -1;
    // From here on, leaving without Keep removes the dataset. The guard stands outside the try
    // block, so it still acts after the handler has shown its warning.
    UnfinishedDataset unfinished(*source, id);
    MDataset* dataset = source->GetDataset(DataId(id));
    dataset->GetMetaData().setTag(QStringLiteral("Normal scores"), 1);

    try {
        const qint64 time = Midpoint(stamp);
        // Without a valid mask, the missing set built from the geography's properties stands. A
        // mask replaces it with its own missing set, read at the middle of the time bounds.
        VELT_MissingData missing(props);
        if (mask.isValid())
            missing = VELT_ConstDataContainer(int(mask), time, 0, false).getMissingData();
        // A vector stack streams into the block store, its value table counted on the way; a raster
        // stack is stored image by image and indexed after.
        auto* vectorDataset = dynamic_cast<MVectorDataset*>(dataset);
        // Whether this pointer is set decides both how the stack is filled and how it is indexed
        // below, so the two choices cannot drift apart.
        std::unique_ptr<DecimalStackWriter> writer;
        if (vectorDataset)
            writer = std::make_unique<DecimalStackWriter>(*vectorDataset, stamp, vectorDataset->MissingIdsOf(missing));
        const auto type = raster ? VELT_DataContainer::RasterDouble : VELT_DataContainer::VectorDouble;
        const bool drawn = writer ? StreamVectorStack(*writer, count, objects)
                                  : StoreEachRealization(*dataset, type, stamp, missing, count, objects);
        // A cancel or a failed store ends here without another message, because
        // StoreEachRealization has already warned of its failure.
        if (!drawn)
            return -1;
        VELT_Progress::UpdateProgress(-1, "Indexing dataset values...");
        if (writer ? !writer->Finish() : !dataset->RecalculateFrequencies())
            return -1;
    } catch (const std::exception&) {
        // Also covers exceptions from the drawing thread, which its future passes on.
        WarnGenerationError();
        return -1;
    }
    // The guard is released before the announcement, so a dataset that others have been told about
    // is not removed by it.
    id = unfinished.Keep();
    source->AnnounceNewDataset(DataId(id), true);
    return id;
}

// Sorts object indices rather than values, so each score can be written back to its object. For
// the values 5, missing, 2, 9 the order is 2, 0, 3; the probabilities 1/6, 1/2 and 5/6 give about
// -0.97 for the 2, 0 for the 5 and 0.97 for the 9. With no valid value the loop does not run and
// nothing is divided by zero.
void NeutralModelRealizations::CalculateNormalScores(const VELT_ConstDataContainer& input, VELT_DataContainer& output)
{
    QVector<int> order;
    order.reserve(input.count());
    for (int i = 0; i < input.count(); ++i) {
        // NaN has to stay out of the sort, as comparisons with it would break the ordering that
        // std::sort requires.
        if (!input.isMissing(i) && std::isfinite(input.value(i)))
            order.append(i);
        else
            output.setMissing(i);
    }
    // Ties in object order, so that a run gives the same scores every time.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const double va = input.value(a), vb = input.value(b);
        return va < vb || (va == vb && a < b);
    });
    const qint64 n = order.size();
    for (qint64 k = 0; k < n; ++k) {
        // (k + 0.5) / n and its complement, each without cancellation.
        const double lower = (double(k) + 0.5) / double(n);
        // Computed on its own because 1 - lower would lose digits for the largest ranks, where
        // NormalQuantile works from this tail.
        const double upper = (double(n - k) - 0.5) / double(n);
        VELT_ASSERT_MSG(lower >= 0 && lower <= 1.0, "cumP >= 0 and cumP <= 1.0");
        output.setValue(order[int(k)], NormalQuantile(lower, upper));
    }
}

bool NeutralModelRealizations::HoldsNormalScores(const MDataset& dataset)
{
    for (const TimeStamp& stamp : dataset.GetCommonTimeStamps(0)) {
        const qint64 time = stamp.timeInInterval();
        // The first time with at least 11 values decides alone, and later times are not looked at.
        // When no time has that many, the answer is false.
        if (dataset.GetDataCount(0, time) > 10)
            return time >= 0 && dataset.IsNormalScoreDataset(time, 0);
    }
    return false;
}

int NeutralModelRealizations::CreateNormalScoreDataset(MGeoData& geography, const DataId& datasetId)
{
    MDataSource* source = geography.GetDataSource();
    MDataset* dataset = source ? source->GetDataset(datasetId) : nullptr;
    if (!dataset)
        return -1;
    const bool raster = geography.GetProperties().geoType == GeoProps::Raster;
    const QString name = dataset->GetDisplayName() + QStringLiteral(" normal scores");
    // The path goes through UTF-8 because asprintf reads a %s argument as UTF-8. Dataset 7 under
    // the path Rates gets the folder "Rates/<7>".
    const QString folder =
        QString::asprintf("%s/<%d>", dataset->GetHierarchyPathAsString().toUtf8().constData(), int(datasetId));
    int id = -1;
    if (raster) {
        auto* rasters = dynamic_cast<MRasterDataSource*>(source);
        id = rasters ? rasters->NewRasterDataset(name, DataTypeCode::RasterDecimal, 64, 1, folder) : -1;
    } else {
        auto* vectors = dynamic_cast<MVectorDataSource*>(source);
        id =
            vectors ? vectors->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1, folder) : -1;
    }
    if (id < 0)
        return -1;
    UnfinishedDataset unfinished(*source, id);
    MDataset* scores = source->GetDataset(DataId(id));
    scores->SetLongDescription(
        QStringLiteral("Normal score transformation of %1").arg(source->GetDisplayName(int(datasetId))));
    scores->GetMetaData().setTag(QStringLiteral("Origin"), QStringLiteral("Neutral model dialog"));

    VELT_Progress progress("Normal-score transformation", "Performing normal-score transformation...", "Cancel");
    const QList<TimeStamp> stamps = dataset->GetCommonTimeStamps(0);
    const auto type = raster ? VELT_DataContainer::RasterDouble : VELT_DataContainer::VectorDouble;
    for (int i = 0; i < stamps.size(); ++i) {
        const VELT_ConstDataContainer values(int(datasetId), stamps[i].timeInInterval(), 0, false);
        // Sized like the input, as CalculateNormalScores writes by the input's indices. The zeros
        // are placeholders: each object is then given a score or set missing.
        VELT_DataContainer output(type, QVector<double>(values.count(), 0.0), values.getMissingData());
        CalculateNormalScores(values, output);
        TimeStamp stamp = stamps[i];
        if (!scores->AddTimeSliceValues(0, stamp, output, true, false))
            return -1;
        // A cancel discards the slices already stored too, since the guard removes the whole
        // dataset.
        if (!VELT_Progress::UpdateProgress(int(qint64(i) * 100 / stamps.size()),
                                           "Performing normal-score transformation..."))
            return -1;
    }
    scores->RecalculateFrequencies();
    id = unfinished.Keep();
    source->AnnounceNewDataset(DataId(id), false);
    return id;
}

VariogramModelProps NeutralModelRealizations::StandardizedToUnitSill(const VariogramModelProps& model)
{
    VariogramModelProps unit = model;
    for (VariogramModelAtTProps& entry : unit.models) {
        // Written as a negated comparison so that a NaN sill is skipped along with zero and
        // negative ones; such entries come back unchanged.
        if (!(entry.sill > 0) || entry.hasPowerModel)
            continue;
        // The contributions must be divided before the entry's sill is overwritten, as it is the
        // divisor. With a sill of 4, contributions 1 and 3 become 0.25 and 0.75.
        for (VariogramBasicModelProps& structure : entry.structures)
            structure.sill /= entry.sill;
        entry.sill = 1.0;
    }
    return unit;
}

VariogramModelProps NeutralModelRealizations::RescaleModelForPopulation(const VariogramModelProps& model,
                                                                        MGeoData& geography, const DataId& rate,
                                                                        const DataId& population)
{
    // Keeps the model's other properties and starts with no entries, which is also what the early
    // return below gives back.
    VariogramModelProps scaled = model;
    scaled.models.clear();
    MDataSource* source = geography.GetDataSource();
    const MDataset* rates = source ? source->GetDataset(rate) : nullptr;
    const MDataset* populations = source ? source->GetDataset(population) : nullptr;
    if (!rates || !populations || model.models.isEmpty())
        return scaled;
    VariogramModelProps first = model;
    first.models = { { model.models.firstKey(), model.models.first() } };
    const VariogramModelAtTProps unit = StandardizedToUnitSill(first).models.first();
    for (const TimeStamp& stamp :
         TimeStamp::TimeStampIntersection(rates->GetCommonTimeStamps(0), populations->GetCommonTimeStamps(0))) {
        const qint64 time = stamp.timeInInterval();
        const VELT_ConstDataContainer x(int(rate), time, 0, false);
        const VELT_ConstDataContainer w(int(population), time, 0, false);
        double sumW = 0, sumWX = 0, sumWXX = 0;
        // Running totals give the weighted variance in one pass. Rates 2 and 4 with populations 1
        // and 3 give sums 4, 14 and 52, so the mean is 3.5 and the variance 13 - 12.25 = 0.75.
        for (int k = 0; k < std::min(x.count(), w.count()); ++k) {
            if (x.isMissing(k) || w.isMissing(k) || !std::isfinite(x.value(k)) || !std::isfinite(w.value(k)))
                continue;
            sumW += w.value(k);
            sumWX += w.value(k) * x.value(k);
            sumWXX += w.value(k) * x.value(k) * x.value(k);
        }
        // No population there: no variance to scale by.
        if (!(sumW > 0))
            continue;
        const double mean = sumWX / sumW;
        // Rounding can take the difference slightly below zero when the rates are nearly equal,
        // and a sill must not become negative.
        const double variance = std::max(0.0, sumWXX / sumW - mean * mean);
        // Starts from the unit entry at each time, so that the variances of different times do not
        // multiply up.
        VariogramModelAtTProps entry = unit;
        for (VariogramBasicModelProps& structure : entry.structures)
            structure.sill *= variance;
        // Uses the entry's own sill instead of assuming 1, because StandardizedToUnitSill leaves
        // some entries as they were.
        entry.sill = unit.sill * variance;
        scaled.models.insert(stamp, entry);
    }
    return scaled;
}
