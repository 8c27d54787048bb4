/*
 * Looks up fitted variogram values by time, condenses a model into a property summary, and saves
 * and loads the whole model. Both value lookups share one search over time-stamped maps, and the
 * GetProperties overloads all end in summarize, differing only in whether a diagonal is known for
 * power structures. The stream form is a fixed sequence of fields without tags, so the writer and
 * the reader must keep the same order and widths. Loading also depends on loadingVersionNumber,
 * which has to be set before a model is read.
 */
#include "VariogramModel.h"

#include "MGeoData.h"

#include "VersionNumbers.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>

namespace {

// Keys are tried in ascending order and the first that contains the time wins, even if a later one
// overlaps it. On false, value is left untouched.
bool modelValueAt(const QMap<TimeStamp, VariogramModelAtT>& models, qint64 time, double h, double direction,
                  double& value)
{
    for (auto it = models.constBegin(); it != models.constEnd(); ++it) {
        if (it.key().contains(time)) {
            value = it.value().GetModelValue(h, direction);
            return true;
        }
    }
    return false;
}

// Assigns what was read only while the stream is sound, so a short record keeps earlier fields.
template <typename Stored, typename Wire = Stored>
bool readField(QDataStream& stream, Stored& field)
{
    // Wire is the type in the stream and Stored the type in memory: an int field travels as qint32
    // and a bool as one qint8 byte, so the record does not depend on the platform's sizes.
    Wire value {};
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return false;
    // For a bool field any nonzero byte becomes true.
    field = static_cast<Stored>(value);
    return true;
}

// One byte, matching the readField<bool, qint8> calls of the reader.
void writeFlag(QDataStream& stream, bool flag) { stream << static_cast<qint8>(flag ? 1 : 0); }

// Entries from the last key to the first, as Qt's map writer orders them.
template <typename T>
void writeTimeMap(QDataStream& stream, const QMap<TimeStamp, T>& map, void (*writeValue)(QDataStream&, const T&))
{
    stream << static_cast<qint32>(map.size());
    // Stepping back before use is what makes constEnd a legal start; an empty map writes just its
    // count of 0.
    auto it = map.constEnd();
    while (it != map.constBegin()) {
        --it;
        stream << it.key();
        writeValue(stream, it.value());
    }
}

// Entries are added one by one, so a false count cannot make a large allocation; a failure leaves
// the map empty.
template <typename T>
bool readTimeMap(QDataStream& stream, QMap<TimeStamp, T>& map, bool (*readValue)(QDataStream&, T&))
{
    // Cleared before anything is read, so entries from an earlier load cannot survive a failure.
    map.clear();
    qint32 count = 0;
    stream >> count;
    if (stream.status() == QDataStream::Ok && count < 0)
        stream.setStatus(QDataStream::ReadCorruptData);
    QMap<TimeStamp, T> entries;
    // The status is tested on every pass, so a count larger than the data ends the loop at the
    // first failed read.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        TimeStamp key;
        stream >> key;
        T value;
        // A value that fails part-way stays in this local and is dropped.
        if (stream.status() != QDataStream::Ok || !readValue(stream, value))
            break;
        // A repeated key replaces the earlier entry, so the map can end up smaller than the count.
        entries.insert(key, value);
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    // The caller's map is filled only here, once all entries have been read.
    map = entries;
    return true;
}

void writeModelAtT(QDataStream& stream, const VariogramModelAtT& model) { stream << model; }

bool readModelAtT(QDataStream& stream, VariogramModelAtT& model)
{
    // The status is the only sign of failure the operator gives; it is turned into the bool that
    // readTimeMap expects.
    stream >> model;
    return stream.status() == QDataStream::Ok;
}

void writePairs(QDataStream& stream, const QSet<qint64>& pairs)
{
    // The pairs follow in the set's own iteration order, which is not sorted, so equal sets may
    // give different bytes.
    stream << static_cast<qint32>(pairs.size());
    for (qint64 pair : pairs)
        stream << pair;
}

bool readPairs(QDataStream& stream, QSet<qint64>& pairs)
{
    // Fills the set directly, so a failure can leave part of the pairs in it; readTimeMap then
    // discards that set.
    pairs.clear();
    qint32 count = 0;
    stream >> count;
    if (stream.status() == QDataStream::Ok && count < 0)
        stream.setStatus(QDataStream::ReadCorruptData);
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint64 pair = 0;
        stream >> pair;
        if (stream.status() == QDataStream::Ok)
            pairs.insert(pair);
    }
    return stream.status() == QDataStream::Ok;
}

} // namespace

VariogramModel::VariogramModel() = default;

VariogramModel::VariogramModel(const DataId& dataset) : name(QStringLiteral("variogram model")), datasetId(dataset) {}

VariogramModel::VariogramModel(const QString& name, const DataId& dataset, const DataId& centroidWeightDataset,
                               int estimator, const DataId& estimatorDataset, int populationDenominator,
                               int discretizationScheme, int discretizationGeographyId,
                               const DataId& discretizationWeightDataset, int discretizationMaxPointCount,
                               int discretizationRandomPointCount)
    : name(name), datasetId(dataset), centroidWeightDatasetId(centroidWeightDataset), estimator(estimator),
      estimatorDatasetId(estimatorDataset), populationDenominator(populationDenominator),
      discretizationScheme(discretizationScheme), discretizationGeographyId(discretizationGeographyId),
      discretizationMaxPointCount(discretizationMaxPointCount),
      discretizationWeightDatasetId(discretizationWeightDataset),
      discretizationRandomPointCount(discretizationRandomPointCount)
{
}

bool VariogramModel::GetCentroidModelValue(qint64 time, double h, double direction, double& value) const
{
    // False when no centroid entry covers the time; the deconvolution lookup below works the same
    // way on its own map.
    return modelValueAt(centroidModel, time, h, direction, value);
}

bool VariogramModel::GetDeconvolutionModelValue(qint64 time, double h, double direction, double& value) const
{
    return modelValueAt(deconvolutionModel, time, h, direction, value);
}

// With no diagonal at hand, power structures are reported with a sill of HUGE_VAL.
VariogramModelProps VariogramModel::GetProperties() const { return summarize(false, 0.0); }

VariogramModelProps VariogramModel::GetProperties(double geographyDiagonal) const
{
    return summarize(true, geographyDiagonal);
}

VariogramModelProps VariogramModel::GetProperties(const MGeoData* geography) const
{
    // A null geography gets a default rectangle and goes through the same extent test.
    const RectInT box = geography ? geography->GetBoundingRect() : RectInT();
    // A geography without extent has no diagonal to evaluate power structures at.
    if (!(box.xmin <= box.xmax && box.ymin <= box.ymax))
        return GetProperties();
    // The diagonal is the length of the box: sides of 3 and 4 give 5. A box of a single point
    // passes the test and gives 0.
    return GetProperties(std::hypot(box.xmax - box.xmin, box.ymax - box.ymin));
}

QString VariogramModel::UniqueName(const QString& base, const QSet<QString>& taken)
{
    if (!taken.contains(base))
        return base;
    // Numbering starts at 2: with "A" and "A 2" taken the result is "A 3". The loop ends because
    // the set of taken names is finite.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// Only the deconvolution models are summarized, one entry per time stamp; the centroid models do
// not appear in the result. The diagonal is used only when withGeography is true.
VariogramModelProps VariogramModel::summarize(bool withGeography, double diagonal) const
{
    VariogramModelProps props;
    props.id = id;
    props.name = name;
    props.timeFormat = timeFormat;
    props.datasetId = datasetId;
    props.estimator = estimator;
    props.estimatorDatasetId = estimatorDatasetId;
    props.populationDenominator = populationDenominator;
    for (auto it = deconvolutionModel.constBegin(); it != deconvolutionModel.constEnd(); ++it) {
        VariogramModelAtTProps atT;
        for (const VariogramBasicModel& structure : it.value().basicModels) {
            VariogramBasicModelProps summary;
            summary.modelType = structure.type;
            summary.azimuth = structure.azimuth;
            summary.minRange = structure.minimumRange;
            summary.maxRange = structure.maximumRange;
            // The distance at which the structure is within a millionth of its contribution: about
            // 4.6 times the maximum range for an exponential, 2.15 times for a Gaussian, and
            // HUGE_VAL for a power structure.
            summary.effectiveRange = structure.GetEpsilonRange(1e-6);
            if (structure.type == VariogramBasicModel::Power) {
                // A power structure has no plateau, so its value at the diagonal stands in for a
                // sill. Taking the direction along the azimuth means anisotropy does not stretch
                // the distance.
                summary.sill = withGeography ? structure.GetBasicModelValue(diagonal, structure.azimuth) : HUGE_VAL;
                summary.slope = structure.contribution;
                // These two values act as markers that later structures must not change.
                // Contributions of 2, a power structure and then 3 leave the sill at -1, not at 5
                // or 2.
                atT.sill = -1.0;
                atT.range = HUGE_VAL;
                // Summed over the power structures of this time; it becomes HUGE_VAL when there is
                // no geography.
                atT.powerValue += summary.sill;
                atT.hasPowerModel = props.hasPowerModel = true;
            } else {
                summary.sill = structure.contribution;
                summary.slope = 0.0;
                // Skips the sum once a power structure has set the marker, whatever the order of
                // the structures.
                if (atT.sill != -1.0)
                    atT.sill += summary.sill;
                if (atT.range != HUGE_VAL)
                    atT.range = std::max(atT.range, summary.effectiveRange);
            }
            // One structure with unequal ranges marks both its time and the whole model as
            // anisotropic.
            if (structure.minimumRange != structure.maximumRange)
                atT.isAnisotropic = props.isAnisotropic = true;
            atT.structures.append(summary);
        }
        props.models.insert(it.key(), atT);
    }
    return props;
}

QDataStream& operator<<(QDataStream& stream, const VariogramModel& model)
{
    // Writing always includes realization and timeFormat; the version tests in the reader apply
    // only to older records. The casts to qint32 fix the width of each integer.
    stream << model.name << static_cast<qint32>(model.id) << static_cast<qint32>(model.realization)
           << static_cast<qint32>(model.timeFormat);
    // The three maps come before the scalar settings, in the order the reader's chain expects.
    writeTimeMap(stream, model.centroidModel, writeModelAtT);
    writeTimeMap(stream, model.deconvolutionModel, writeModelAtT);
    writeTimeMap(stream, model.excludedPairs, writePairs);
    stream << model.datasetId << model.estimatorDatasetId << static_cast<qint32>(model.populationDenominator)
           << model.centroidWeightDatasetId << static_cast<qint32>(model.estimator);
    stream << static_cast<qint32>(model.lagCount) << static_cast<qint32>(model.angleCount)
           << static_cast<qint32>(model.skipFactor);
    stream << model.lagSize << model.lagTolerance << model.startAngle << model.angleLag << model.angleTolerance;
    writeFlag(stream, model.drawVarianceLine);
    writeFlag(stream, model.showModel);
    writeFlag(stream, model.plotSpareFlag);
    stream << static_cast<qint32>(model.mapXBinCount) << static_cast<qint32>(model.mapYBinCount) << model.mapBinSize;
    writeFlag(stream, model.smoothMap);
    writeFlag(stream, model.mapSpareFlag);
    stream << model.cloudMaxDistance << model.cloudAngle << model.cloudTolerance
           << static_cast<qint32>(model.frequencyRasterResolution);
    writeFlag(stream, model.showFrequencyRaster);
    writeFlag(stream, model.cloudSpareFlag);
    stream << static_cast<qint32>(model.discretizationScheme) << static_cast<qint32>(model.discretizationGeographyId)
           << static_cast<qint32>(model.discretizationMaxPointCount) << model.discretizationWeightDatasetId
           << static_cast<qint32>(model.discretizationRandomPointCount);
    writeFlag(stream, model.showRegularizedModelValues);
    writeFlag(stream, model.showCentroidModelValues);
    return stream;
}

// Fills the model field by field, so after a failure it holds a mix of new and earlier values.
// Callers learn of a failure from the stream's status alone.
QDataStream& operator>>(QDataStream& stream, VariogramModel& m)
{
    QString name;
    stream >> name;
    if (stream.status() != QDataStream::Ok)
        return stream;
    m.name = name;
    if (!readField<int, qint32>(stream, m.id))
        return stream;
    // Records of version 170004 (1.70.004) and below have no realization. It is set to 0 first, so
    // a reused object does not keep an old value; a wrong loadingVersionNumber here would shift
    // every later field.
    m.realization = 0;
    if (loadingVersionNumber > 170004 && !readField<int, qint32>(stream, m.realization))
        return stream;
    // The same rule for timeFormat, which is present only in records above version 160001.
    m.timeFormat = 0;
    if (loadingVersionNumber > 160001 && !readField<int, qint32>(stream, m.timeFormat))
        return stream;
    // The && chain fixes the reading order and stops at the first failure, leaving the fields
    // after it untouched. A new field needs the same place here and in the writer, and a version
    // test if older records lack it.
    const bool read =
        readTimeMap(stream, m.centroidModel, readModelAtT) && readTimeMap(stream, m.deconvolutionModel, readModelAtT)
        && readTimeMap(stream, m.excludedPairs, readPairs) && readField<DataId, qint32>(stream, m.datasetId)
        && readField<DataId, qint32>(stream, m.estimatorDatasetId)
        && readField<int, qint32>(stream, m.populationDenominator)
        && readField<DataId, qint32>(stream, m.centroidWeightDatasetId) && readField<int, qint32>(stream, m.estimator)
        && readField<int, qint32>(stream, m.lagCount) && readField<int, qint32>(stream, m.angleCount)
        && readField<int, qint32>(stream, m.skipFactor) && readField(stream, m.lagSize)
        && readField(stream, m.lagTolerance) && readField(stream, m.startAngle) && readField(stream, m.angleLag)
        && readField(stream, m.angleTolerance) && readField<bool, qint8>(stream, m.drawVarianceLine)
        && readField<bool, qint8>(stream, m.showModel) && readField<bool, qint8>(stream, m.plotSpareFlag)
        && readField<int, qint32>(stream, m.mapXBinCount) && readField<int, qint32>(stream, m.mapYBinCount)
        && readField(stream, m.mapBinSize) && readField<bool, qint8>(stream, m.smoothMap)
        && readField<bool, qint8>(stream, m.mapSpareFlag) && readField(stream, m.cloudMaxDistance)
        && readField(stream, m.cloudAngle) && readField(stream, m.cloudTolerance)
        && readField<int, qint32>(stream, m.frequencyRasterResolution)
        && readField<bool, qint8>(stream, m.showFrequencyRaster) && readField<bool, qint8>(stream, m.cloudSpareFlag)
        && readField<int, qint32>(stream, m.discretizationScheme)
        && readField<int, qint32>(stream, m.discretizationGeographyId)
        && readField<int, qint32>(stream, m.discretizationMaxPointCount)
        && readField<DataId, qint32>(stream, m.discretizationWeightDatasetId)
        && readField<int, qint32>(stream, m.discretizationRandomPointCount)
        && readField<bool, qint8>(stream, m.showRegularizedModelValues)
        && readField<bool, qint8>(stream, m.showCentroidModelValues);
    (void)read;
    return stream;
}
