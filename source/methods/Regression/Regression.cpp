// The Regression plug-in's frame: the one model store, the six methods and a dialog per task tab,
// the store in the project, and the host's notices passed to the store first and then to every
// open dialog in tab order.

#include "RegressionExports.h"

#include "AspatialRegression.h"
#include "LocalMethodDescriptors.h"
#include "DiscrimDlg.h"
#include "DiscriminantMethod.h"
#include "GWRRun.h"
#include "GWRegressionDlg.h"
#include "MixedModelMethod.h"
#include "MixedRegressionDlg.h"
#include "PCAMethod.h"
#include "PCADlg.h"
#include "RegressionDlg.h"
#include "SpatialRegressionDlg.h"
#include "ParameterList.h"
#include "RegressionModelManager.h"
#include "RegressionTabs.h"
#include "SpatialRegression.h"

namespace {

// The tab of a method, calling the method's export when it runs.
template <typename Dialog, MethodFunction method>
MethodDialog* NewDialog()
{
    // Each pair of dialog and method gives a separate function without arguments, so the table can
    // hold them all as one pointer type. The caller takes ownership of the dialog.
    return new Dialog(method);
}

// One row of the table that feeds both the method list for the host and the creation of tabs, so a
// method added there appears in both.
struct MethodEntry
{
    int id;
    const char* key;
    const char* name;
    const char* menuPath;
    const char* helpPath;
    // Tells ConnectModelSignals which kind of model the new dialog follows in the store.
    ModelKind kind;
    MethodDialog* (*newDialog)();
};

// The ids are a contract beyond this table: the problem import opens the spatial regression tab by
// the number 730, so changing it here means changing it there. The function given to NewDialog
// must be the export named by the key.
const MethodEntry Methods[] = {
    { 700, "AspatialRegression", "Aspatial regression", "Regression",
      "Statistics/Multivariate_Modeling/Regression/Perform_Aspatial_Regression.htm", ModelKind::Regression,
      NewDialog<RegressionDlg, AspatialRegression> },
    { 710, "GWR", "Geographically weighted regression", "Regression",
      "Statistics/Multivariate_Modeling/Regression/Perform_GWR.htm", ModelKind::Regression,
      NewDialog<GWRegressionDlg, GWR> },
    { 720, "MixedModelRegression", "Mixed model regression", "Regression",
      "Statistics/Multivariate_Modeling/Regression/Perform_Mixed_Model_Regression.htm", ModelKind::Mixed,
      NewDialog<MixedRegressionDlg, MixedModelRegression> },
    { 730, "SpatialRegression", "Spatial regression", "Regression",
      "Statistics/Multivariate_Modeling/Regression/Spatial_Regression/Performing_Spatial_Regression.htm",
      ModelKind::Regression, NewDialog<SpatialRegressionDlg, SpatialRegression> },
    { 750, "PCA", "Principal components", "",
      "Statistics/Multivariate_Modeling/Principal_Component_Analysis/Calculate_Principal_Component_Analysis.htm",
      ModelKind::PCA, NewDialog<PCADlg, PCA> },
    { 760, "Discriminant", "Discriminant analysis", "",
      "Statistics/Multivariate_Modeling/Discriminant_Analysis/Performing_Discriminant_Analysis.htm",
      ModelKind::Discriminant, NewDialog<DiscrimDlg, Discriminant> },
};

// Returns null for an id outside the table, which the tab factory below turns into no dialog.
const MethodEntry* FindMethod(int methodId)
{
    for (const MethodEntry& entry : Methods)
        if (entry.id == methodId)
            return &entry;
    return nullptr;
}

QList<int> Ids(const QList<DatasetProps>& datasets)
{
    QList<int> ids;
    for (const DatasetProps& dataset : datasets)
        ids.append(dataset.id);
    return ids;
}

} // namespace

TabDialogs<RegressionWidget>& RegressionTabs()
{
    // The collection is created at the first call and shared by all later ones. The factory runs
    // when a tab is wanted, so it reads the store pointer as it is at that moment, not as it was
    // when the collection was made.
    static TabDialogs<RegressionWidget> dialogs([](int methodId) -> std::unique_ptr<RegressionWidget> {
        const MethodEntry* method = FindMethod(methodId);
        // A dialog has to be connected to the store, so none is made while there is no store.
        if (!method || !RegressionModelManager::instance)
            return nullptr;
        MethodDialog* dialog = method->newDialog();
        // The connection is made before the dialog is handed over, so its new owner never holds
        // one that misses changes to the models.
        ConnectModelSignals(RegressionModelManager::instance, method->kind, dialog);
        return std::unique_ptr<RegressionWidget>(dialog);
    });
    return dialogs;
}

void InitializeDLL()
{
    // A repeated call replaces the store with an empty one instead of leaking the first; on the
    // first call the pointer is null and the delete does nothing.
    delete RegressionModelManager::instance;
    RegressionModelManager::instance = new RegressionModelManager;
}

void UninitializeDLL()
{
    delete RegressionModelManager::instance;
    // The tab factory, the problem import and the PCA model dialog test this pointer for null, so
    // it must not keep the address of the deleted store.
    RegressionModelManager::instance = nullptr;
}

std::vector<StatsMethodInfo> GetStatsMethods()
{
    std::vector<StatsMethodInfo> methods;
    for (const MethodEntry& entry : Methods) {
        StatsMethodInfo method = MethodDescription(entry.id, entry.key, entry.name, entry.menuPath, entry.helpPath);
        // Set for every method, since each has a dialog in the table that is shown as a task tab.
        method.useTab = true;
        methods.push_back(method);
    }
    return methods;
}

bool AspatialRegression(const QVector<MethodParameter>& values, MethodReport* report)
{
    // The exported signature has no place for a workspace, so the exports whose run functions take
    // one pass null.
    return RunAspatialRegression(values, report, nullptr);
}
bool GWR(const QVector<MethodParameter>& values, MethodReport* report) { return RunGWR(values, report); }
bool MixedModelRegression(const QVector<MethodParameter>& values, MethodReport* report)
{
    return RunMixedModelRegression(values, report, nullptr);
}
bool SpatialRegression(const QVector<MethodParameter>& values, MethodReport* report)
{
    return RunSpatialRegression(values, report, nullptr);
}
bool PCA(const QVector<MethodParameter>& values, MethodReport* report) { return RunPCA(values, report, nullptr); }
bool Discriminant(const QVector<MethodParameter>& values, MethodReport* report)
{
    return RunDiscriminant(values, report);
}

QV_TAB_ENTRY_POINTS(RegressionTabs)

void SaveDLLState(QDataStream& stream) { RegressionModelManager::instance->SaveToStream(stream); }

void RestoreDLLState(QDataStream& stream, int version)
{
    // The store is used without a test here and in the notices below, so InitializeDLL must have
    // run before and UninitializeDLL must not.
    RegressionModelManager::instance->RestoreFromStream(stream, version);
}

bool VELTDatasetsInUse(const QList<int>& datasetIds)
{
    const RegressionModelManager& store = *RegressionModelManager::instance;
    // One kind of model that reports a use is enough; the remaining kinds are then not asked.
    return store.RegressionModelsUseDatasets(datasetIds) || store.MixedRegressionModelsUseDatasets(datasetIds)
           || store.PCAModelsUseDatasets(datasetIds) || store.DiscrimModelsUseDatasets(datasetIds);
}

void VELTGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int kind)
{
    // Kind 0 adds the geography to the store and kind 1 removes it. Other kinds leave the store
    // alone and reach only the dialogs.
    if (kind == 0)
        RegressionModelManager::instance->AddGeography(geography.id);
    else if (kind == 1)
        RegressionModelManager::instance->RemoveGeography(geography.id);
    // Comes after the store's update, so a dialog that reads the models while handling the notice
    // finds the new state.
    RegressionTabs().GeographyChanged(geography, datasets, kind);
}

void VELTDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int kind)
{
    // With kind 1 the models that use the datasets go too, in each of the four model lists, before
    // the dialogs hear of it. Otherwise a dialog could still offer a model whose variables are
    // gone.
    if (kind == 1) {
        RegressionModelManager& store = *RegressionModelManager::instance;
        const QList<int> ids = Ids(datasets);
        store.RemoveRegressionModelsUsingDatasets(geographyId, ids);
        store.RemoveMixedRegressionModelsUsingDatasets(geographyId, ids);
        store.RemovePCAModelsUsingDatasets(geographyId, ids);
        store.RemoveDiscrimModelsUsingDatasets(geographyId, ids);
    }
    RegressionTabs().DatasetsChanged(geographyId, datasets, kind);
}

// Only the dialogs get this notice; the stored models are left as they are.
void VELTWeightSetChanged(const GeoProps& geography) { RegressionTabs().WeightSetChanged(geography); }

// The exports, checked against their types once, in this source.
QV_CHECK_ENTRY_POINT(InitializeDLL);
QV_CHECK_ENTRY_POINT(UninitializeDLL);
QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_TAB_ENTRY_POINTS();
QV_CHECK_ENTRY_POINT(SaveDLLState);
QV_CHECK_ENTRY_POINT(RestoreDLLState);
QV_CHECK_ENTRY_POINT(VELTDatasetsInUse);
QV_CHECK_DATA_NOTICES();
QV_CHECK_METHOD_ENTRY_POINT(AspatialRegression);
QV_CHECK_METHOD_ENTRY_POINT(GWR);
QV_CHECK_METHOD_ENTRY_POINT(MixedModelRegression);
QV_CHECK_METHOD_ENTRY_POINT(SpatialRegression);
QV_CHECK_METHOD_ENTRY_POINT(PCA);
QV_CHECK_METHOD_ENTRY_POINT(Discriminant);
