// The services' members that make geographies of the program's kinds or look them up by kind live
// beside those kinds, so that the services' own folder needs none of their headers.
#include "base/ProgramServices.h"

#include "Kestrels.h"
#include "geography/MGeoRasterData.h"
#include "geography/MGeoVectorData.h"
#include "velt_error.h"

#include <QDataStream>
#include <QFile>

#include <climits>
#include <memory>

namespace {
// The cast gives null for a geography of another kind, which is left out; the others keep their
// ids as keys.
template <class Kind>
QMap<int, Kind*> GeographiesOfKind(const QMap<int, MGeoData*>& geographies)
{
    QMap<int, Kind*> result;
    for (auto it = geographies.cbegin(); it != geographies.cend(); ++it)
        if (auto* geography = qobject_cast<Kind*>(it.value()))
            result.insert(it.key(), geography);
    return result;
}
} // namespace

// Null when the id belongs to a geography of another kind, so callers must check the result.
MGeoVectorData* ProgramServices::GetVectorGeography(int id) const
{
    return qobject_cast<MGeoVectorData*>(GetGeography(id));
}

MGeoRasterData* ProgramServices::GetRasterGeography(int id) const
{
    return qobject_cast<MGeoRasterData*>(GetGeography(id));
}

// The map is built anew at each call and does not follow later additions; the geographies in it
// are the program's own, not copies.
QMap<int, MGeoVectorData*> ProgramServices::GetVectorGeographies() const
{
    return GeographiesOfKind<MGeoVectorData>(mGeoData);
}

QMap<int, MGeoRasterData*> ProgramServices::GetRasterGeographies() const
{
    return GeographiesOfKind<MGeoRasterData>(mGeoData);
}

// Reads a store from the file and passes it on to AddBuiltVectorGeography. Each failure handled
// here gives -1.
int ProgramServices::AddNewVectorGeography(const QString& fileName, const QString& name, const QString& history,
                                           TimeFormat format, int parentId, const QVector<int>* parentObjectIds)
{
    auto store = std::make_unique<Kestrels>();
    QFile file(fileName);
    // A file that cannot be opened or read holds no geography: nothing is added.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QDataStream in(&file);
    try {
        if (!store->Open(in, nullptr))
            return -1;
    } catch (const velt_error&) {
        // Only velt_error becomes -1; other exceptions pass to the caller, with the store freed on
        // the way.
        return -1;
    }
    return AddBuiltVectorGeography(std::move(store), name, history, format, parentId, parentObjectIds);
}

// The store is taken over even when -1 is returned, so a caller cannot try again with it.
int ProgramServices::AddBuiltVectorGeography(std::unique_ptr<Kestrels> store, const QString& name,
                                             const QString& history, TimeFormat format, int parentId,
                                             const QVector<int>* parentObjectIds)
{
    if (!store)
        return -1;
    auto geography = std::make_unique<MGeoVectorData>(name, format, GetVELTDataPath());
    // The geography owns the store from here on, also when it does not initialise.
    if (!geography->Initialize(store.release(), false))
        return -1;
    geography->GetMetaData().setTag(QStringLiteral("History"), history + QLatin1Char('\n'));
    // A negative parent id means no parent, and any object ids given are then ignored.
    if (parentId >= 0) {
        geography->SetParentId(parentId);
        if (parentObjectIds)
            geography->SetParentObjectIds(*parentObjectIds);
    }
    // Read before the release below, after which the local pointer is null.
    const int id = geography->GetId();
    AddGeoData(geography.release());
    MarkProjectDirty();
    return id;
}

int ProgramServices::AddNewRasterGeography(const QString& name, unsigned columns, unsigned rows, const QRectF& bounds,
                                           const TimeStamp& timeBounds, TimeFormat format, const QString& history,
                                           const QString& projection)
{
    // The sizes become int further down: 3000000000 columns would turn into -1294967296. Zero
    // passes here and is left to InitializeAttributes.
    if (columns > unsigned(INT_MAX) || rows > unsigned(INT_MAX))
        return -1;
    auto geography = std::make_unique<MGeoRasterData>(name, timeBounds, format, GetVELTDataPath());
    // On failure the unique pointer deletes the geography, which has not been added to the program
    // yet.
    if (!geography->InitializeAttributes(int(columns), int(rows), bounds))
        return -1;
    // The history is stored as given, while AddBuiltVectorGeography appends a line break to its
    // own.
    geography->GetMetaData().setTag(QStringLiteral("History"), history);
    geography->GetMetaData().setTag(QStringLiteral("Projection"), projection);
    const int id = geography->GetId();
    // Ownership passes on here, so everything that needs the local pointer comes before.
    AddGeoData(geography.release());
    return id;
}
