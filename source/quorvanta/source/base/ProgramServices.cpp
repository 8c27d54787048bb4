/*
 * Keeps the one installed services object and the registry of geographies by id, which owns what
 * it holds. AddGeoData registers a geography, connects its change signals to MarkProjectDirty and
 * then announces it; the removing methods announce the end first and delete afterwards. The
 * prompts are replaceable functions whose defaults look up the installed services at the moment
 * they are called.
 */
#include "base/ProgramServices.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {
ProgramServices* sServices = nullptr;
} // namespace

ProgramServices::ProgramServices()
{
    // The kinds that run refuse to be a second one themselves, with their own message.
    if (!sServices)
        sServices = this;
}

// Only the installed object clears the pointer, so the end of one that was never installed leaves
// the running one in place.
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
    QMessageBox::warning(sServices ? sServices->DialogParent() : nullptr, title, text, QMessageBox::Ok);
};

ProgramServices::QuestionBox ProgramServices::questionBox =
    [](const QString& title, const QString& text, QMessageBox::StandardButtons buttons) {
    return QMessageBox::warning(sServices ? sServices->DialogParent() : nullptr, title, text, buttons);
};

ProgramServices::FileChooser ProgramServices::fileChooser =
    [](const QString& caption, const QString& start, const QString& filter, bool saving) {
    QWidget* parent = sServices ? sServices->DialogParent() : nullptr;
    return saving ? QFileDialog::getSaveFileName(parent, caption, start, filter)
                  : QFileDialog::getOpenFileName(parent, caption, start, filter);
};

MGeoData* ProgramServices::GetGeography(int id) const { return mGeoData.value(id, nullptr); }

MGeoData* ProgramServices::GetGeographyOfDataSource(const MDataSource* source) const
{
    // A linear search in id order: if two geographies shared a source, the one with the lower id
    // would be returned.
    for (MGeoData* geography : mGeoData)
        if (geography->GetDataSource() == source)
            return geography;
    return nullptr;
}

void ProgramServices::AddGeoData(MGeoData* geography)
{
    // Replacing a registered geography would leave its views pointing at a geography nobody owns.
    VELT_ASSERT(!mGeoData.contains(geography->GetId()));
    // Inserted before the announcement, so that a listener can already look the geography up by
    // its id.
    mGeoData.insert(geography->GetId(), geography);
    FollowStoredChanges(geography);
    emit mNotices.NewGeographyCreated(geography);
    RegistryChanged();
    MarkProjectDirty();
}

void ProgramServices::FollowStoredChanges()
{
    for (MGeoData* geography : qAsConst(mGeoData))
        FollowStoredChanges(geography);
}

void ProgramServices::FollowStoredChanges(MGeoData* geography)
{
    // Connecting twice would make one change call the mark twice, so a geography already followed
    // is passed over. This lets FollowStoredChanges run again over the whole registry.
    if (mFollowed.contains(geography))
        return;
    mFollowed.insert(geography);
    // The notices live as long as the services: what they hear ends with them or with the geography.
    QObject* context = &mNotices;
    // Forgets the address when the geography is destroyed; otherwise a new one allocated at the
    // same address would count as followed and never be connected.
    QObject::connect(geography, &QObject::destroyed, context, [this, geography] { mFollowed.remove(geography); });
    const auto mark = [this] { MarkProjectDirty(); };
    QObject::connect(geography, &MGeoData::GeographyNameChangedSignal, context, mark);
    QObject::connect(geography, &MGeoData::WeightSetAddedSignal, context, mark);
    QObject::connect(geography, &MGeoData::WeightSetRemovedSignal, context, mark);
    QObject::connect(geography, &MGeoData::WeightSetRenamedSignal, context, mark);
    // A set's changed signal also tells of rows computed for a time, a cache that a map's drawing
    // fills: the edit of its rule marks the project where the geography is told of it.
    MDataSource* source = geography->GetDataSource();
    // Without a data source, just the name and the weight sets are followed.
    if (!source)
        return;
    QObject::connect(source, &MDataSource::DatasetsAddedSignal, context, mark);
    QObject::connect(source, &MDataSource::DatasetsDyingSignal, context, mark);
    QObject::connect(source, &MDataSource::DatasetsChangedSignal, context, mark);
    QObject::connect(source, &MDataSource::DatasetNameChangedSignal, context, mark);
    QObject::connect(source, &MDataSource::VariogramModelAddedSignal, context, mark);
    QObject::connect(source, &MDataSource::VariogramModelRemovedSignal, context, mark);
    QObject::connect(source, &MDataSource::VariogramModelChangedSignal, context, mark);
}

void ProgramServices::RemoveGeography(int geographyId)
{
    MGeoData* geography = mGeoData.value(geographyId, nullptr);
    if (!geography)
        return;
    WaitCursor busy;
    // Listeners hear of the end while the geography is still alive and registered, so they can
    // read it as they let go of it. Deleting before the announcement would hand them a dangling
    // pointer.
    emit mNotices.GeographyDying(geography);
    mGeoData.remove(geographyId);
    delete geography;
    RegistryChanged();
    MarkProjectDirty();
}

void ProgramServices::RemoveAllGeographies()
{
    // Loops over a copy, because the body removes entries from mGeoData and that would invalidate
    // the loop's iterators. Unlike RemoveGeography, this calls neither RegistryChanged nor
    // MarkProjectDirty.
    const QMap<int, MGeoData*> geographies = mGeoData;
    for (MGeoData* geography : geographies) {
        emit mNotices.GeographyDying(geography);
        mGeoData.remove(geography->GetId());
        delete geography;
    }
    mGeoData.clear();
}
