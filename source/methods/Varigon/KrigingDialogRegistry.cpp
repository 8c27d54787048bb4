/*
 * Owns one dialog per tab in a map and passes the host's requests on to it. Create fills a tab;
 * Delete, a replacement or the destructor empties it through Dispose, which detaches the panel
 * first. Run, Save and Restore reach a single tab's dialog, change notices every dialog held.
 */
#include "KrigingDialogRegistry.h"

#include <QWidget>

KrigingDialogRegistry::KrigingDialogRegistry(Factory factory) : mFactory(std::move(factory)) {}

KrigingDialogRegistry::~KrigingDialogRegistry()
{
    // Starts again from the first entry on each turn, because Delete erases it and would
    // invalidate a running iterator.
    while (!mDialogs.empty())
        Delete(mDialogs.begin()->first);
}

QWidget* KrigingDialogRegistry::Create(int methodId, int tab, const QList<GeoProps>& geographies,
                                       const QMap<int, QMap<int, DatasetProps>>& datasets,
                                       const QMap<int, VariogramModelProps>& variogramModels,
                                       const QVector<MethodParameter>& presets)
{
    // A null dialog from the factory ends the call before the map is touched, so the tab keeps
    // what it had.
    std::unique_ptr<KrigingWidget> dialog = mFactory(methodId);
    if (!dialog)
        return nullptr;
    dialog->Initialize(geographies, datasets, variogramModels, presets);
    QWidget* panel = dialog->GetWidget();
    // Adds an empty entry for a new tab. It must be filled before returning, since the notices
    // below call through the entries without a null test.
    std::unique_ptr<KrigingWidget>& slot = mDialogs[tab];
    std::unique_ptr<KrigingWidget> replaced = std::move(slot);
    slot = std::move(dialog);
    if (replaced)
        Dispose(std::move(replaced));
    return panel;
}

void KrigingDialogRegistry::Dispose(std::unique_ptr<KrigingWidget> dialog)
{
    // The host's tab may still hold the panel: the dialog takes it back, so that it goes with the
    // dialog and not a second time with the tab.
    if (QWidget* panel = dialog->GetWidget())
        panel->setParent(nullptr);
    dialog.reset();
}

void KrigingDialogRegistry::Delete(int tab)
{
    auto it = mDialogs.find(tab);
    if (it == mDialogs.end())
        return;
    // Taken out of the map before it is destroyed, so a lookup during the destruction finds no
    // half-dead dialog.
    std::unique_ptr<KrigingWidget> dialog = std::move(it->second);
    mDialogs.erase(it);
    Dispose(std::move(dialog));
}

KrigingWidget* KrigingDialogRegistry::Find(int tab) const
{
    auto it = mDialogs.find(tab);
    return it == mDialogs.end() ? nullptr : it->second.get();
}

bool KrigingDialogRegistry::Run(int tab)
{
    KrigingWidget* dialog = Find(tab);
    return dialog && dialog->Run();
}

void KrigingDialogRegistry::Save(QDataStream& stream, int tab) const
{
    if (KrigingWidget* dialog = Find(tab))
        dialog->SaveSettings(stream);
}

// A tab without a dialog counts as restored and reads nothing, the counterpart of Save writing
// nothing for it.
bool KrigingDialogRegistry::Restore(QDataStream& stream, int tab, int version)
{
    KrigingWidget* dialog = Find(tab);
    return !dialog || dialog->RestoreSettings(stream, version);
}

void KrigingDialogRegistry::GeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                                             int change)
{
    // Handlers must not create or delete dialogs, as the loop is walking the map.
    for (auto& entry : mDialogs)
        entry.second->OnGeographyChanged(geography, datasets, change);
}

void KrigingDialogRegistry::DatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change)
{
    for (auto& entry : mDialogs)
        entry.second->OnDatasetsChanged(geographyId, datasets, change);
}

void KrigingDialogRegistry::WeightSetChanged(const GeoProps& geography)
{
    for (auto& entry : mDialogs)
        entry.second->OnWeightSetChanged(geography);
}

void KrigingDialogRegistry::VariogramModelChanged(const DatasetProps& dataset)
{
    for (auto& entry : mDialogs)
        entry.second->OnVariogramModelChanged(dataset);
}
