#include "base/ProgramServices.h"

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
