#pragma once
// The plug-in's open method dialogs by the host's tab number. The registry owns them: it makes one
// for a tab through its factory and deletes it when the tab goes. Notifications reach the dialogs
// in ascending tab-number order.

#include "KrigingWidget.h"

#include <functional>
#include <map>
#include <memory>

class KrigingDialogRegistry
{
public:
    // A new dialog for the method id, or null for a method that has no dialog.
    using Factory = std::function<std::unique_ptr<KrigingWidget>(int methodId)>;

    explicit KrigingDialogRegistry(Factory factory);
    ~KrigingDialogRegistry();
    KrigingDialogRegistry(const KrigingDialogRegistry&) = delete;
    KrigingDialogRegistry& operator=(const KrigingDialogRegistry&) = delete;

    // The dialog's panel, or null when the method has no dialog; a tab number already in use gets
    // the new dialog in place of the old one.
    QWidget* Create(int methodId, int tab, const QList<GeoProps>& geographies,
                    const QMap<int, QMap<int, DatasetProps>>& datasets,
                    const QMap<int, VariogramModelProps>& variogramModels, const QVector<MethodParameter>& presets);
    void Delete(int tab);
    bool Run(int tab);
    void Save(QDataStream& stream, int tab) const;
    bool Restore(QDataStream& stream, int tab, int version);

    void GeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change);
    void DatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change);
    void WeightSetChanged(const GeoProps& geography);
    void VariogramModelChanged(const DatasetProps& dataset);

    KrigingWidget* Find(int tab) const;
    int Count() const { return int(mDialogs.size()); }

private:
    void Dispose(std::unique_ptr<KrigingWidget> dialog);

    Factory mFactory;
    std::map<int, std::unique_ptr<KrigingWidget>> mDialogs;
};
