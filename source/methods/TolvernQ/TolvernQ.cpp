// The TolvernQ plug-in: the case-control Q statistics over residential histories, with exposure
// periods and Monte Carlo tests.

#include "ParameterList.h"
#include "QBaseDlg.h"
#include "QMethodInfo.h"
#include "TolvernQRun.h"

#include <QDataStream>
#include <QMap>

extern "C" Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    std::vector<StatsMethodInfo> methods;
    methods.push_back(CreateTolvernQMethodInfo());
    methods.push_back(CreateTolvernQfMethodInfo());
    return methods;
}

namespace
{
// The dialog of every open tab by the host's tab key; the plug-in owns them.
QMap<int, QBaseDlg*>& TabDialogs()
{
    static QMap<int, QBaseDlg*> dialogs;
    return dialogs;
}
} // namespace

extern "C" Q_DECL_EXPORT QWidget* CreateMethodTabWidget(int methodId, int tabKey, const QList<GeoProps>& geographies,
                                                        const QMap<int, QMap<int, DatasetProps>>& datasets,
                                                        const QMap<int, VariogramModelProps>& variogramModels,
                                                        const QVector<MethodParameter>& presets)
{
    QBaseDlg* dialog = nullptr;
    if (methodId == 350)
        dialog = new QDlg;
    else if (methodId == 360)
        dialog = new QfDlg;
    else
        return nullptr;
    dialog->Initialize(geographies, datasets, variogramModels, presets);
    delete TabDialogs().value(tabKey, nullptr);
    TabDialogs().insert(tabKey, dialog);
    return dialog->GetParameterList();
}

extern "C" Q_DECL_EXPORT void DeleteMethodTabWidget(int tabKey)
{
    QBaseDlg* dialog = TabDialogs().take(tabKey);
    if (!dialog)
        return;
    // Taken back from the tab first, so that the panel goes with its dialog and not twice.
    dialog->GetParameterList()->setParent(dialog);
    delete dialog;
}

extern "C" Q_DECL_EXPORT void SaveMethodDialogSettings(QDataStream& stream, int tabKey)
{
    if (QBaseDlg* dialog = TabDialogs().value(tabKey))
        dialog->GetParameterList()->saveSettings(stream);
}

extern "C" Q_DECL_EXPORT bool RestoreMethodDialogSettings(QDataStream& stream, int tabKey, int version)
{
    QBaseDlg* dialog = TabDialogs().value(tabKey);
    if (!dialog)
        return true;
    const bool restored = dialog->GetParameterList()->restoreSettings(stream, version);
    dialog->SyncPage();
    return restored;
}

extern "C" Q_DECL_EXPORT void RunTabMethod(int tabKey)
{
    if (QBaseDlg* dialog = TabDialogs().value(tabKey))
        dialog->Run();
}

extern "C" Q_DECL_EXPORT void VELTGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                                                   int change)
{
    for (QBaseDlg* dialog : qAsConst(TabDialogs()))
        dialog->OnGeographyChanged(geography, datasets, change);
}

extern "C" Q_DECL_EXPORT void VELTDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change)
{
    for (QBaseDlg* dialog : qAsConst(TabDialogs()))
        dialog->OnDatasetsChanged(geographyId, datasets, change);
}

extern "C" Q_DECL_EXPORT void VELTWeightSetChanged(const GeoProps& geography)
{
    for (QBaseDlg* dialog : qAsConst(TabDialogs()))
        dialog->OnWeightSetChanged(geography);
}

extern "C" Q_DECL_EXPORT bool TolvernQ(const QVector<MethodParameter>& values, MethodReport* report)
{
    return RunQStatistics(values, report, QLayout);
}

extern "C" Q_DECL_EXPORT bool TolvernQf(const QVector<MethodParameter>& values, MethodReport* report)
{
    return RunQStatistics(values, report, QfLayout);
}
