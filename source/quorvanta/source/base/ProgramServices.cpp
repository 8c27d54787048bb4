#include "base/ProgramServices.h"

#include "Kestrels.h"
#include "WaitCursor.h"
#include "geography/MGeoRasterData.h"
#include "geography/MGeoVectorData.h"
#include "velt_error.h"

#include <QDataStream>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <climits>
#include <memory>

namespace
{
ProgramServices* sServices = nullptr;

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

ProgramServices::ProgramServices()
{
    // The kinds that run refuse to be a second one themselves, with their own message.
    if (!sServices)
        sServices = this;
}

ProgramServices::~ProgramServices()
{
    if (sServices == this)
        sServices = nullptr;
}

ProgramServices* ProgramServices::Instance() { return sServices; }

ProgramServices& ProgramServices::Required()
{
    VELT_ASSERT_MSG(sServices, "program services");
    return *sServices;
}

ProgramServices::WarningBox ProgramServices::warningBox = [](const QString& title, const QString& text) {
    QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
};

ProgramServices::FileChooser ProgramServices::fileChooser = [](const QString& caption, const QString& start,
                                                               const QString& filter, bool saving) {
    QWidget* parent = sServices ? sServices->DialogParent() : nullptr;
    return saving ? QFileDialog::getSaveFileName(parent, caption, start, filter)
                  : QFileDialog::getOpenFileName(parent, caption, start, filter);
};

MGeoData* ProgramServices::GetGeography(int id) const { return mGeoData.value(id, nullptr); }

MGeoVectorData* ProgramServices::GetVectorGeography(int id) const
{
    return qobject_cast<MGeoVectorData*>(GetGeography(id));
}

MGeoRasterData* ProgramServices::GetRasterGeography(int id) const
{
    return qobject_cast<MGeoRasterData*>(GetGeography(id));
}

QMap<int, MGeoVectorData*> ProgramServices::GetVectorGeographies() const
{
    return GeographiesOfKind<MGeoVectorData>(mGeoData);
}

QMap<int, MGeoRasterData*> ProgramServices::GetRasterGeographies() const
{
    return GeographiesOfKind<MGeoRasterData>(mGeoData);
}

MGeoData* ProgramServices::GetGeographyOfDataSource(const MDataSource* source) const
{
    for (MGeoData* geography : mGeoData)
        if (geography->GetDataSource() == source)
            return geography;
    return nullptr;
}

void ProgramServices::AddGeoData(MGeoData* geography)
{
    // Replacing a registered geography would leave its views pointing at a geography nobody owns.
    VELT_ASSERT(!mGeoData.contains(geography->GetId()));
    mGeoData.insert(geography->GetId(), geography);
    emit mNotices.NewGeographyCreated(geography);
    RegistryChanged();
    MarkProjectDirty();
}

void ProgramServices::RemoveGeography(int geographyId)
{
    MGeoData* geography = mGeoData.value(geographyId, nullptr);
    if (!geography)
        return;
    WaitCursor busy;
    emit mNotices.GeographyDying(geography);
    mGeoData.remove(geographyId);
    delete geography;
    RegistryChanged();
    MarkProjectDirty();
}

void ProgramServices::RemoveAllGeographies()
{
    const QMap<int, MGeoData*> geographies = mGeoData;
    for (MGeoData* geography : geographies) {
        emit mNotices.GeographyDying(geography);
        mGeoData.remove(geography->GetId());
        delete geography;
    }
    mGeoData.clear();
}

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
        return -1;
    }
    auto geography = std::make_unique<MGeoVectorData>(name, format, GetVELTDataPath());
    // The geography owns the store from here on, also when it does not initialise.
    if (!geography->Initialize(store.release(), false))
        return -1;
    geography->GetMetaData().setTag(QStringLiteral("History"), history + QLatin1Char('\n'));
    if (parentId >= 0) {
        geography->SetParentId(parentId);
        if (parentObjectIds)
            geography->SetParentObjectIds(*parentObjectIds);
    }
    const int id = geography->GetId();
    AddGeoData(geography.release());
    MarkProjectDirty();
    return id;
}

int ProgramServices::AddNewRasterGeography(const QString& name, unsigned columns, unsigned rows, const QRectF& bounds,
                                           const TimeStamp& timeBounds, TimeFormat format, const QString& history,
                                           const QString& projection)
{
    if (columns > unsigned(INT_MAX) || rows > unsigned(INT_MAX))
        return -1;
    auto geography = std::make_unique<MGeoRasterData>(name, timeBounds, format, GetVELTDataPath());
    if (!geography->InitializeAttributes(int(columns), int(rows), bounds))
        return -1;
    geography->GetMetaData().setTag(QStringLiteral("History"), history);
    geography->GetMetaData().setTag(QStringLiteral("Projection"), projection);
    const int id = geography->GetId();
    AddGeoData(geography.release());
    return id;
}
