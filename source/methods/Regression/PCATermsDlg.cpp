/*
 * Supplies the PCA-specific part of the dataset choice dialog: the constructor passes the texts
 * and the minimum of two datasets and starts with a proposed name, and SetModel loads an existing
 * model in its place.
 */
#include "PCATermsDlg.h"

#include "RegressionModelManager.h"

PCATermsDlg::PCATermsDlg(int geographyId)
    : DatasetChoiceDlg(geographyId, "PCATermsDlgBase", "Define PCA model", "PCA model name:", "mPCAVarsListBox",
                       "PCA datasets",
                       "Statistics/Multivariate_Modeling/Principal_Component_Analysis/"
                       "Calculate_Principal_Component_Analysis.htm#Define_model",
                       2, "An illegal internal condition was encountered in the PCA terms dialog")
{
    const RegressionModelManager* store = RegressionModelManager::instance;
    // Without a model store the name is proposed against an empty list, so the dialog does not
    // need one to be built.
    Start(ProposeModelName(QStringLiteral("PCA model"), store ? store->GetPCAModelNames(geographyId) : QStringList()));
}

void PCATermsDlg::SetModel(const PCAModel& model)
{
    LoadChosen(model.GetGeographyId(), model.GetName(), model.GetVariableIds());
    FillAvailableDatasets();
    ApplyOkRule();
}
