/*
 * Reads a weight file into an AdjacencySet that stays outside the geography until the read has
 * succeeded. Import first gathers what the readers need to resolve a line of the file: the objects
 * live at the stamp's start and, when an id dataset is given, the map from its values to object
 * indices. The file's suffix then picks the reader, and each failure ends in a filled warning and
 * false. Only after that are sets of the same name removed and the new one added.
 */
#include "importers/SpatialWeightsImport.h"

#include "AdjacencySet.h"
#include "ApplicationNames.h"
#include "KRObjectChain.h"
#include "Kestrels.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "importers/FmtWeightsReader.h"
#include "importers/GalWeightsReader.h"
#include "importers/GwtWeightsReader.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>

namespace {
// Returns false so that a caller can fill the warning and leave in a single return statement.
bool Refuse(SpatialWeightsImport::Warning& warning, const QString& title, const QString& text)
{
    warning.title = title;
    warning.text = text;
    return false;
}
}

QList<MVectorData*> SpatialWeightsImport::Candidates(const QList<MVectorData*>& geographies)
{
    QList<MVectorData*> candidates;
    for (MVectorData* geography : geographies) {
        const Kestrels* store = geography->GetKestrels();
        // A geography without a store counts as GeoNone and so is no candidate.
        const GeoTypes kind = store ? store->GetGeographyType() : GeoNone;
        if (kind == GeoPoints || kind == GeoPolygons)
            candidates.append(geography);
    }
    return candidates;
}

bool SpatialWeightsImport::Import(MVectorData& geography, const QString& filePath, const QString& setName,
                                  const TimeStamp& stamp, int idDatasetId, Warning& warning)
{
    const QString importError = QStringLiteral("Import error");
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return Refuse(warning, applicationName, QStringLiteral("Couldn't open file for reading"));
    // Only the start of the stamp decides which objects are live and which id values apply; the
    // readers receive the whole stamp.
    const qint64 time = stamp.startTime;
    QMap<MDatum, int> ids;
    QString error;
    // A negative idDatasetId skips the map, and the GAL and GWT readers then get it empty.
    if (idDatasetId >= 0 && !IdentifierMap(geography, idDatasetId, time, ids, error))
        return Refuse(warning, importError, error);
    const QSet<int> live = LiveObjects(geography, time);

    // The unique_ptr frees the half-filled set on every early return below.
    auto set = std::make_unique<AdjacencySet>(setName, &geography, false, false);
    const QString suffix = QFileInfo(filePath).suffix().toUpper();
    bool includeEgo = false;
    bool read = false;
    if (suffix == QLatin1String("GAL"))
        read = GalWeightsReader::ReadGALWeights(file, stamp, live, ids, *set, includeEgo, error);
    else if (suffix == QLatin1String("GWT"))
        read = GwtWeightsReader::ReadGWTWeights(file, stamp, live, ids, *set, includeEgo, error);
    else if (suffix == QLatin1String("FMT"))
        read = FmtWeightsReader::ReadFMTWeights(file, stamp, live, *set, includeEgo, error);
    else
        return Refuse(warning, importError, QStringLiteral("The spatial weights file type is unrecognized"));
    if (!read)
        return Refuse(warning, importError, error);

    set->SetIncludeEgo(includeEgo);
    // The old set of the name goes only now that its successor is complete.
    for (int id : geography.GetSpatialWeightsIds())
        if (geography.GetSpatialWeightSet(id)->GetName() == setName)
            geography.RemoveSpatialWeightSet(id);
    geography.AddSpatialWeightSet(set.release());
    return true;
}

QSet<int> SpatialWeightsImport::LiveObjects(MVectorData& geography, qint64 time)
{
    QSet<int> live;
    Kestrels* store = geography.GetKestrels();
    if (!store)
        return live;
    const unsigned objectCount = geography.GetObjectCount();
    for (auto chain = store->GetObjectChains().cbegin(); chain != store->GetObjectChains().cend(); ++chain) {
        const KRObjectChain::Observation observation = chain.value()->GetObservation(time);
        // A range that ends before it begins stands for no observation at this time.
        if (observation.first.tmax < observation.first.tmin)
            continue;
        const unsigned objectIndex = geography.GetObjectId(chain.key());
        if (objectIndex < objectCount)
            live.insert(static_cast<int>(objectIndex));
    }
    return live;
}

bool SpatialWeightsImport::IdentifierMap(const MVectorData& geography, int datasetId, qint64 time,
                                         QMap<MDatum, int>& map, QString& error)
{
    map.clear();
    const MVectorDataSource* source = geography.GetVectorDataSource();
    // Without a data source the map stays empty and the call still succeeds.
    if (!source)
        return true;
    const unsigned objectCount = geography.GetObjectCount();
    for (unsigned i = 0; i < objectCount; ++i) {
        const MDatum value = source->GetVectorDataValue(datasetId, 0, i, time, false);
        // A value that is not a number orders with nothing, so no identifier can name it.
        if (value.IsMissing() || (value.type() == MDatum::Double && !std::isfinite(double(value))))
            continue;
        const auto found = map.constFind(value);
        // The message counts objects from 1: indices 0 and 4 sharing the value 17 are reported as
        // objects 1 and 5. The map is emptied as well, so no partial result reaches the caller.
        if (found != map.constEnd()) {
            error = QStringLiteral("The values of the id dataset are not unique: objects %1 and %2 share the value %3")
                        .arg(found.value() + 1)
                        .arg(i + 1)
                        .arg(value.toString());
            map.clear();
            return false;
        }
        map.insert(value, static_cast<int>(i));
    }
    return true;
}
