#pragma once
// A plug-in's dialogs of the open task tabs by the host's tab key, owned here: made through a
// factory keyed by method id, saved, restored and run by key, and told of every change of the
// project's data in ascending key order. A dialog lends its panel to the host's tab; before the
// dialog goes it takes the panel back, so that the panel is deleted once, with its dialog.

#include "TabDialog.h"

#include <QDataStream>
#include <QObject>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>

template <typename Dialog>
class TabDialogs
{
    static_assert(std::is_base_of_v<TabDialog, Dialog>, "A tab's dialog offers the tab entry points");

public:
    // A new dialog for the method id, or null for a method without one.
    using Factory = std::function<std::unique_ptr<Dialog>(int methodId)>;

    explicit TabDialogs(Factory factory) : mFactory(std::move(factory)) {}
    ~TabDialogs()
    {
        while (!mDialogs.empty())
            Delete(mDialogs.begin()->first);
    }
    TabDialogs(const TabDialogs&) = delete;
    TabDialogs& operator=(const TabDialogs&) = delete;

    // The new dialog's panel, or null when the method has none; a key already in use gets the new
    // dialog in place of the old one.
    QWidget* Create(int methodId, int tabKey, const QList<GeoProps>& geographies,
                    const QMap<int, QMap<int, DatasetProps>>& datasets,
                    const QMap<int, VariogramModelProps>& variogramModels, const QVector<MethodParameter>& presets)
    {
        std::unique_ptr<Dialog> dialog = mFactory(methodId);
        if (!dialog)
            return nullptr;
        dialog->Initialize(geographies, datasets, variogramModels, presets);
        QWidget* panel = dialog->TabPanel();
        std::unique_ptr<Dialog>& slot = mDialogs[tabKey];
        std::unique_ptr<Dialog> replaced = std::move(slot);
        slot = std::move(dialog);
        if (replaced)
            Dispose(std::move(replaced));
        return panel;
    }

    void Delete(int tabKey)
    {
        auto it = mDialogs.find(tabKey);
        if (it == mDialogs.end())
            return;
        std::unique_ptr<Dialog> dialog = std::move(it->second);
        mDialogs.erase(it);
        Dispose(std::move(dialog));
    }

    Dialog* Find(int tabKey) const
    {
        auto it = mDialogs.find(tabKey);
        return it == mDialogs.end() ? nullptr : it->second.get();
    }

    // False for a key without a dialog.
    bool Run(int tabKey)
    {
        Dialog* dialog = Find(tabKey);
        return dialog && dialog->RunTab();
    }
    void Save(QDataStream& stream, int tabKey)
    {
        if (Dialog* dialog = Find(tabKey))
            dialog->SaveTab(stream);
    }
    // True, reading nothing, for a key without a dialog.
    bool Restore(QDataStream& stream, int tabKey, int version)
    {
        Dialog* dialog = Find(tabKey);
        return !dialog || dialog->RestoreTab(stream, version);
    }

    void GeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change)
    {
        for (auto& entry : mDialogs)
            entry.second->OnGeographyChanged(geography, datasets, change);
    }
    void DatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change)
    {
        for (auto& entry : mDialogs)
            entry.second->OnDatasetsChanged(geographyId, datasets, change);
    }
    void WeightSetChanged(const GeoProps& geography)
    {
        for (auto& entry : mDialogs)
            entry.second->OnWeightSetChanged(geography);
    }
    void VariogramModelChanged(const DatasetProps& dataset)
    {
        for (auto& entry : mDialogs)
            entry.second->OnVariogramModelChanged(dataset);
    }

    int Count() const { return int(mDialogs.size()); }

private:
    static void Dispose(std::unique_ptr<Dialog> dialog)
    {
        // The host's tab may still hold the panel. A dialog that is a widget itself takes it back
        // as its child; any other dialog deletes its panel itself, once the tab lets go of it.
        if (QWidget* panel = dialog->TabPanel()) {
            if constexpr (std::is_base_of_v<QWidget, Dialog>)
                panel->setParent(dialog.get());
            else
                panel->setParent(nullptr);
        }
        dialog.reset();
    }

    Factory mFactory;
    std::map<int, std::unique_ptr<Dialog>> mDialogs;
};

// Defines a plug-in's five tab entry points on the TabDialogs that the function named returns.
#define QV_TAB_ENTRY_POINTS(dialogs)                                                                               \
    extern "C" Q_DECL_EXPORT QWidget* CreateMethodTabWidget(                                                       \
        int methodId, int tabKey, const QList<GeoProps>& geographies,                                              \
        const QMap<int, QMap<int, DatasetProps>>& datasets, const QMap<int, VariogramModelProps>& variogramModels, \
        const QVector<MethodParameter>& presets)                                                                   \
    {                                                                                                              \
        return dialogs().Create(methodId, tabKey, geographies, datasets, variogramModels, presets);                \
    }                                                                                                              \
    extern "C" Q_DECL_EXPORT void DeleteMethodTabWidget(int tabKey) { dialogs().Delete(tabKey); }                  \
    extern "C" Q_DECL_EXPORT void SaveMethodDialogSettings(QDataStream& stream, int tabKey)                        \
    {                                                                                                              \
        dialogs().Save(stream, tabKey);                                                                            \
    }                                                                                                              \
    extern "C" Q_DECL_EXPORT bool RestoreMethodDialogSettings(QDataStream& stream, int tabKey, int version)        \
    {                                                                                                              \
        return dialogs().Restore(stream, tabKey, version);                                                         \
    }                                                                                                              \
    extern "C" Q_DECL_EXPORT bool RunTabMethod(int tabKey) { return dialogs().Run(tabKey); }

// Defines the three notices of changed geographies, datasets and weight sets as passed on to the
// open dialogs of the TabDialogs that the function named returns.
#define QV_DATA_NOTICE_ENTRY_POINTS(dialogs)                                                                \
    extern "C" Q_DECL_EXPORT void VELTGeographyChanged(const GeoProps& geography,                           \
                                                       const QMap<int, DatasetProps>& datasets, int change) \
    {                                                                                                       \
        dialogs().GeographyChanged(geography, datasets, change);                                            \
    }                                                                                                       \
    extern "C" Q_DECL_EXPORT void VELTDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, \
                                                      int change)                                           \
    {                                                                                                       \
        dialogs().DatasetsChanged(geographyId, datasets, change);                                           \
    }                                                                                                       \
    extern "C" Q_DECL_EXPORT void VELTWeightSetChanged(const GeoProps& geography)                           \
    {                                                                                                       \
        dialogs().WeightSetChanged(geography);                                                              \
    }
