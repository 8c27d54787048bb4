/*
 * Feeds raw bytes to the spatial-weight readers and aborts when a result breaks their contract.
 * The GAL, GWT and FMT harnesses read from memory through Check, which gives each run a new
 * AdjacencySet over the shared FuzzGeography. FuzzWeightsImport instead goes through a file on
 * disk and the import step, working on the polygons of FuzzProject, and removes what it added so
 * that the next input finds the same sets.
 */
#include "WeightFileFuzzers.h"

#include "AdjacencySet.h"
#include "FuzzController.h"
#include "FuzzGeography.h"
#include "FuzzProject.h"
#include "MDatum.h"
#include "geography/MGeoVectorData.h"
#include "importers/FmtWeightsReader.h"
#include "importers/GalWeightsReader.h"
#include "importers/GwtWeightsReader.h"
#include "importers/SpatialWeightsImport.h"
#include "shell/Controller.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

namespace {
using Reader = std::function<bool(QIODevice&, const TimeStamp&, const QSet<int>&, AdjacencySet&, bool&, QString&)>;

void Check(const uint8_t* data, size_t size, const Reader& read)
{
    MVectorData& geography = FuzzGeography::Get();
    const QSet<int> live = FuzzGeography::LiveObjects();
    AdjacencySet set(QStringLiteral("fuzzed"), &geography, false, false);
    QBuffer device;
    device.setData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    device.open(QIODevice::ReadOnly);
    bool includeEgo = false;
    QString error;
    const bool ok = read(device, TimeStamp(0, 100, true, true), live, set, includeEgo, error);
    // A refusal needs both an error text and an empty set, so rows stored before the faulty part
    // of the input must be gone again.
    if (!ok && (error.isEmpty() || !set.IsEmpty()))
        std::abort();
    for (int i = 0; ok && !set.IsEmpty() && i < FuzzGeography::kObjects; ++i) {
        QVector<neighborDatum> row;
        // Time 50 lies inside the stamp 0 to 100 given to the reader, so the rows it stored are
        // the ones looked up.
        set.GetSpatialWeights(unsigned(i), 50, row, VELT_MissingData(), false);
        if (!row.isEmpty() && !live.contains(i))
            std::abort();
        for (const neighborDatum& entry : row)
            if (!live.contains(entry.id))
                std::abort();
    }
}

QMap<MDatum, int> IntegerIds()
{
    QMap<MDatum, int> ids;
    // Object 0 has id 101, object 1 has id 102 and so on, so an id read as an object index by
    // mistake falls outside the geography.
    for (int i = 0; i < FuzzGeography::kObjects; ++i)
        ids.insert(MDatum(101 + i), i);
    return ids;
}

template <class Read>
void CheckTextReader(const uint8_t* data, size_t size, Read read)
{
    // The empty map stands for no id dataset. The lambda binds ids by reference, which holds
    // because Check calls it before returning.
    for (const QMap<MDatum, int>& ids : { QMap<MDatum, int>(), IntegerIds() })
        Check(data, size,
              [&](QIODevice& device, const TimeStamp& stamp, const QSet<int>& live, AdjacencySet& set, bool& includeEgo,
                  QString& error) { return read(device, stamp, live, ids, set, includeEgo, error); });
}
}

int FuzzGalWeights(const uint8_t* data, size_t size)
{
    CheckTextReader(data, size, &GalWeightsReader::ReadGALWeights);
    return 0;
}

int FuzzGwtWeights(const uint8_t* data, size_t size)
{
    CheckTextReader(data, size, &GwtWeightsReader::ReadGWTWeights);
    return 0;
}

int FuzzFmtWeights(const uint8_t* data, size_t size)
{
    Check(data, size, &FmtWeightsReader::ReadFMTWeights);
    return 0;
}

int FuzzWeightsImport(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const FuzzProject& project = FuzzProject::Get();
    MGeoVectorData* geography = FuzzController().GetVectorGeography(project.polygons);
    // First byte: the file's suffix, and whether the integer dataset gives the ids.
    const char* suffixes[] = { "gal", "GWT", "fmt" };
    static QTemporaryDir folder;
    // Byte 4, for example, gives 4 % 3 = 1, a GWT file, and 4 / 3 = 1, odd, so the integer dataset
    // gives the ids.
    const QString path = folder.filePath(QStringLiteral("input.") + QLatin1String(suffixes[data[0] % 3]));
    {
        // The inner block closes the file, which flushes it, before the import opens the path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    const int idDataset = (data[0] / 3) % 2 ? int(project.integers) : -1;
    const QList<int> before = geography->GetSpatialWeightsIds();
    SpatialWeightsImport::Warning warning;
    const bool imported = SpatialWeightsImport::Import(*geography, path, QStringLiteral("fuzzed"),
                                                       TimeStamp(0, 100, true, true), idDataset, warning);
    const QList<int> after = geography->GetSpatialWeightsIds();
    if (!imported && (warning.text.isEmpty() || after != before))
        std::abort();
    if (imported) {
        if (after.size() != before.size() + 1)
            std::abort();
        for (int id : after)
            if (!before.contains(id))
                geography->RemoveSpatialWeightSet(id);
    }
    return 0;
}
