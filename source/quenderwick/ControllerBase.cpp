/*
 * Keeps the project's geographies in a map by id and passes the variogram model calls on to a
 * single model store. A new geography is built under a unique_ptr, initialised and tagged, and
 * enters the map only after that, so a creation that returns -1 leaves the map as it was. Calls
 * that add, replace, remove or duplicate a model set the project's dirty flag before they reach
 * the store. Requests for windows, layers, graphs and methods are answered here with a refusal or
 * an empty result, without side effects.
 */
#include "ControllerBase.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELT_TestingMode.h"
#include "Kestrels.h"
#include "velt_error.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <climits>
#include <memory>

namespace {

// Returns the name itself while it is free, otherwise the name with the lowest free number from 2
// upwards. With "Soil" and "Soil 2" taken, "Soil" becomes "Soil 3". A number already in the name
// is not parsed, so a taken "Soil 2" becomes "Soil 2 2". The comparison is case-sensitive.
QString FirstFreeName(const QString& name, const QSet<QString>& taken)
{
    if (!taken.contains(name))
        return name;
    // The loop ends because the set is finite: at most one more candidate than it has entries is
    // tried.
    for (qint64 n = 2;; ++n) {
        const QString candidate = name + QLatin1Char(' ') + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// The data folder that new geographies receive: none when the library runs on its own.
QString NewGeographyDataPath() { return VELT_TestingMode::IsOn() ? QString() : ControllerBase::GetVELTDataPath(); }

} // namespace

ControllerBase::ControllerBase() : mProjectDirty(false) {}

ControllerBase::~ControllerBase()
{
    // The map holds plain pointers, so the geographies still in it have to be deleted by hand;
    // clearing the map alone would free only its entries.
    qDeleteAll(mGeoData);
    mGeoData.clear();
}

void ControllerBase::MarkProjectClean() { mProjectDirty = false; }

void ControllerBase::MarkProjectDirty() { mProjectDirty = true; }

int ControllerBase::ShowMethod(int, const QString&, const QVector<MethodParameter>&) { return -1; }

// The report is left untouched, so a caller has to go by the returned false and not by the
// report's contents.
bool ControllerBase::ExecuteMethod(int, const QString&, const QVector<MethodParameter>&, MethodReport&)
{
    return false;
}

QString ControllerBase::GetDatasetPropertiesStringForCurrentMethod() { return QString(); }

void ControllerBase::ShowSpatialWeightSetDialog(int, bool, bool) {}

void ControllerBase::ShowVariogramModelDialog(VariogramModel&, bool, int, bool) {}

// No window is made until the program has map and graph windows: -1, as for a refused request.
int ControllerBase::CreateMapWindow(int, qint64, const QString&, const ColorSchemeInfo&, const ColorSchemeInfo&,
                                    const SymbolSchemeInfo&)
{
    return -1;
}

bool ControllerBase::CreateMapLayer(int, int, const ColorSchemeInfo&, const ColorSchemeInfo&, const SymbolSchemeInfo&)
{
    return false;
}

void ControllerBase::SyncViews(QList<int>, qint64) {}

bool ControllerBase::ShowSpatialWeightsInMap(int, int, int) { return false; }

int ControllerBase::CreateGraphWindow(GraphTypes, const QVector<int>&, qint64, const QString&, const ColorSchemeInfo&,
                                      const QPointF*, const QRectF*)
{
    return -1;
}

bool ControllerBase::GenerateVariogramModel(VariogramModel&, const DataId&, const Interval&,
                                            VariogramModel::EstimatorTypes, const DataId&, int, bool, double, bool)
{
    return false;
}

// Also false when no application object exists yet, as the cast of a null pointer gives null.
bool ControllerBase::HasGUI()
{
    // The application's controller is its main window, never the application object itself, so
    // the question is whether the process runs a widget application at all.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void ControllerBase::AddToLog(const QString&, bool) {}

void ControllerBase::ShowHelpTopic(const char*) {}

QString ControllerBase::GetInvocationStringForMethod(int, const QString&, const QVector<MethodParameter>&)
{
    return QString();
}

QString ControllerBase::GetMethodName(int, const QString&) { return QString(); }

QString ControllerBase::GetUniqueGeographyName(const QString& name) const
{
    QSet<QString> taken;
    for (const MGeoData* geography : mGeoData)
        taken.insert(geography->GetName());
    return FirstFreeName(name, taken);
}

// Names are unique only within one geography, and the displayed names are compared, not the ids.
// An unknown geography, or one without a data source, has nothing to clash with, so the name comes
// back unchanged.
QString ControllerBase::GetUniqueDatasetName(int geographyId, const QString& name) const
{
    const MGeoData* geography = mGeoData.value(geographyId, nullptr);
    if (!geography || !geography->GetDataSource())
        return name;
    const MDataSource* source = geography->GetDataSource();
    QSet<QString> taken;
    for (const DataId& id : source->GetDatasetIds())
        taken.insert(source->GetDisplayName(id));
    return FirstFreeName(name, taken);
}

// Reads a store from the file and wraps it in a new vector geography, whose id is returned, or -1
// when the store cannot be read or initialised. The file is opened outside the try block, so a
// failed open is not turned into -1 by the handler below.
int ControllerBase::AddNewVectorGeography(const QString& fileName, const QString& name, const QString& history,
                                          TimeFormat format, int, const QVector<int>*)
{
    QFile file(fileName);
    VELT_ASSERT_MSG(file.open(QIODevice::ReadOnly), "Can't open file");
    std::unique_ptr<Kestrels> store(new Kestrels());
    QDataStream in(&file);
    // The store's reader raises on some damaged files; any failure to read is a file that holds
    // no store.
    try {
        if (!store->Open(in, nullptr))
            return -1;
    } catch (const velt_error&) {
        return -1;
    }
    // Until the map takes it over, the unique_ptr deletes the geography on an early return.
    std::unique_ptr<MVectorData> geography(new MVectorData(name, format, NewGeographyDataPath()));
    // The geography owns the store from here on, also when it does not initialise.
    if (!geography->Initialize(store.release(), false))
        return -1;
    // Initialising records "Projection" and "Distance unit" from the store's projection.
    geography->GetMetaData().setTag(QStringLiteral("History"), history);
    // The id is read before the pointer is released, as the unique_ptr is null afterwards; within
    // a single call the order of the two arguments would not be fixed.
    const int id = geography->GetId();
    mGeoData.insert(id, geography.release());
    return id;
}

// Returns the id of the new grid, or -1 when a count is too large or the grid does not initialise.
// Unlike a vector geography, which takes its projection from the store, a raster gets it from the
// caller.
int ControllerBase::AddNewRasterGeography(const QString& name, unsigned columns, unsigned rows, const QRectF& bounds,
                                          const TimeStamp& timeBounds, TimeFormat format, const QString& history,
                                          const QString& projection)
{
    // Counts beyond the int range cannot be a grid; passing them on would turn them negative.
    if (columns > unsigned(INT_MAX) || rows > unsigned(INT_MAX))
        return -1;
    std::unique_ptr<MRasterData> geography(new MRasterData(name, timeBounds, format, NewGeographyDataPath()));
    // Rows come first here, whereas this method takes columns first; both are plain ints, so the
    // compiler would not notice a swap.
    if (!geography->Initialize(int(rows), int(columns), bounds))
        return -1;
    geography->GetMetaData().setTag(QStringLiteral("History"), history);
    geography->GetMetaData().setTag(QStringLiteral("Projection"), projection);
    const int id = geography->GetId();
    mGeoData.insert(id, geography.release());
    return id;
}

void ControllerBase::RemoveGeography(int geographyId) { mGeoData.remove(geographyId); }

QString ControllerBase::GetVELTDataPath() { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }

// Creates an empty file with a unique name in the data folder and returns its path, or an empty
// string when the folder or the file cannot be made.
QString ControllerBase::GetVELTTempFile(const char* prefix)
{
    const QString folder = GetVELTDataPath();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    // Only the first three characters of the prefix are used, and null counts as empty: "grid"
    // gives a name of "gri", six characters chosen by Qt and ".TMP".
    const QString shortPrefix = QString::fromLocal8Bit(prefix ? prefix : "").left(3);
    QTemporaryFile file(QDir(folder).filePath(shortPrefix + QStringLiteral("XXXXXX.TMP")));
    // Without this the file would be deleted when the local object goes out of scope, and the name
    // would no longer be reserved. Removing the file is therefore left to the caller.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

bool ControllerBase::AddNonConVariogramModelListener(QObject* listener)
{
    return mNonConVariogramModels.AddNonConVariogramModelListener(listener);
}

bool ControllerBase::GetNonConVariogramModel(int id, VariogramModel& model) const
{
    return mNonConVariogramModels.GetNonConVariogramModel(id, model);
}

// The flag is set before the store is called, whatever the store returns; the same holds for the
// other calls that change models.
int ControllerBase::AddNonConVariogramModel(const VariogramModel& model)
{
    MarkProjectDirty();
    return mNonConVariogramModels.AddNonConVariogramModel(model);
}

bool ControllerBase::ReplaceNonConVariogramModel(const VariogramModel& model)
{
    MarkProjectDirty();
    return mNonConVariogramModels.ReplaceNonConVariogramModel(model);
}

bool ControllerBase::RemoveNonConVariogramModel(int id)
{
    MarkProjectDirty();
    return mNonConVariogramModels.RemoveNonConVariogramModel(id);
}

bool ControllerBase::DuplicateNonConVariogramModel(int id)
{
    MarkProjectDirty();
    return mNonConVariogramModels.DuplicateNonConVariogramModel(id);
}

void ControllerBase::RemoveAllNonConVariogramModels()
{
    MarkProjectDirty();
    mNonConVariogramModels.RemoveAllNonConVariogramModels();
}

QList<QString> ControllerBase::GetNonConVariogramModelNames() const
{
    return mNonConVariogramModels.GetNonConVariogramModelNames();
}

QList<int> ControllerBase::GetNonConVariogramModelIds() const
{
    return mNonConVariogramModels.GetNonConVariogramModelIds();
}

QMap<int, VariogramModelProps> ControllerBase::GetNonConVariogramModelProps() const
{
    return mNonConVariogramModels.GetNonConVariogramModelProps();
}

void ControllerBase::SaveNonconditionalVariogramModelsToStream(QDataStream& stream)
{
    mNonConVariogramModels.SaveNonconditionalVariogramModelsToStream(stream);
}

// Unlike the editing calls, restoring does not mark the project dirty, since loading models is not
// an edit by itself.
bool ControllerBase::RestoreNonconditionalVariogramModelsFromStream(QDataStream& stream)
{
    return mNonConVariogramModels.RestoreNonconditionalVariogramModelsFromStream(stream);
}

// Gathers the ids reported by the sources of the vector geographies; other geographies fail the
// cast, and those without a source are passed over.
QList<DataId> ControllerBase::CountUncountedValues()
{
    QList<DataId> counted;
    for (MGeoData* geography : mGeoData)
        if (auto* vector = dynamic_cast<MVectorData*>(geography))
            if (MVectorDataSource* source = vector->GetVectorDataSource())
                counted += source->CountUncountedValues();
    return counted;
}
