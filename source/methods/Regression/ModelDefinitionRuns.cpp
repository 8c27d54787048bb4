// The store's side of the definition dialogs: one dialog per request, without parent, run
// modally; what the user accepted becomes a new model or the model's new definition.

#include "DiscrimTermsDlg.h"
#include "MixedTermsDlg.h"
#include "PCATermsDlg.h"
#include "RegressionModelManager.h"
#include "TermsDlg.h"

// The dialog is read only after exec() returned Accepted, so a cancelled dialog leaves the store
// as it was. The new model goes to AddRegressionModel by raw pointer and is not used here
// afterwards.
void RegressionModelManager::NewRegressionModel(int geoId, const QString& helpTopic)
{
    TermsDlg dialog(geoId, helpTopic);
    if (dialog.exec() != QDialog::Accepted)
        return;
    AddRegressionModel(geoId, new RegressionModel(geoId, dialog.ModelName(), dialog.DependentVariable(),
                                                  dialog.VariableIds(), dialog.Terms(), dialog.ZeroIntercept()));
}

void RegressionModelManager::ModifyRegressionModel(int geoId, int modelId)
{
    RegressionModel* model = GetRegressionModel(geoId, modelId);
    if (!model)
        return;
    TermsDlg dialog(geoId, QString());
    dialog.SetModel(*model);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog ran modally: the model may have gone with its datasets meanwhile.
    model = GetRegressionModel(geoId, modelId);
    if (!model)
        return;
    // The existing object takes the new definition and keeps its modelId, so whoever refers to the
    // model by id still finds it.
    model->SetDefinition(geoId, dialog.ModelName(), dialog.DependentVariable(), dialog.VariableIds(), dialog.Terms(),
                         dialog.ZeroIntercept());
    // Sent after SetDefinition so that the signal carries the new name. It is also sent when only
    // the terms changed and the name stayed the same.
    emit ModelRenamed(geoId, modelId, model->GetName());
}

void RegressionModelManager::NewMixedRegressionModel(int geoId, const QList<GeoProps>& geographies)
{
    MixedTermsDlg dialog(geoId, geographies);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The reference points into the dialog, so it may be used only while the dialog object lives,
    // here to the end of the method.
    const MixedDefinition& result = dialog.Result();
    // The closing false stands where the ordinary model passes ZeroIntercept(). The mixed dialog
    // gives no such choice, only whether the intercept is random.
    AddMixedRegressionModel(geoId, new MixedRegressionModel(geoId, result.name, result.dependentId,
                                                            result.useSubjectField, result.subjectFieldId,
                                                            result.upperGeographyId, result.randomIntercept,
                                                            result.variableIds, result.terms, result.termFixed, false));
}

void RegressionModelManager::ModifyMixedRegressionModel(int geoId, int modelId, const QList<GeoProps>& geographies)
{
    if (!GetMixedRegressionModel(geoId, modelId))
        return;
    MixedTermsDlg dialog(geoId, geographies);
    // No pointer to the model is held across exec(). Events handled while the dialog is open can
    // remove the model, so it is looked up by id again afterwards.
    dialog.SetModel(*GetMixedRegressionModel(geoId, modelId));
    if (dialog.exec() != QDialog::Accepted)
        return;
    MixedRegressionModel* model = GetMixedRegressionModel(geoId, modelId);
    if (!model)
        return;
    const MixedDefinition& result = dialog.Result();
    model->SetDefinition(geoId, result.name, result.dependentId, result.variableIds, result.terms, false);
    // A mixed definition needs both calls. SetDefinition brings the terms, and until SetGrouping
    // has run, the fixed or random choice for those terms has not reached the model. The rename
    // signal therefore follows both.
    model->SetGrouping(result.useSubjectField, result.subjectFieldId, result.upperGeographyId, result.randomIntercept,
                       result.termFixed);
    emit MixedModelRenamed(geoId, modelId, model->GetName());
}

void RegressionModelManager::NewPCAModel(int geoId)
{
    PCATermsDlg dialog(geoId);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A PCA model has neither a dependent variable nor terms, so a name and the variable ids
    // define it completely.
    AddPCAModel(geoId, new PCAModel(geoId, dialog.ModelName(), dialog.VariableIds()));
}

void RegressionModelManager::ModifyPCAModel(int geoId, int modelId)
{
    if (!GetPCAModel(geoId, modelId))
        return;
    PCATermsDlg dialog(geoId);
    dialog.SetModel(*GetPCAModel(geoId, modelId));
    if (dialog.exec() != QDialog::Accepted)
        return;
    PCAModel* model = GetPCAModel(geoId, modelId);
    if (!model)
        return;
    // Reached only if the model still exists after the modal run; otherwise the accepted input is
    // dropped without a signal.
    model->SetDefinition(geoId, dialog.ModelName(), dialog.VariableIds());
    emit PCAModelRenamed(geoId, modelId, model->GetName());
}

void RegressionModelManager::NewDiscrimModel(int geoId)
{
    DiscrimTermsDlg dialog(geoId);
    if (dialog.exec() != QDialog::Accepted)
        return;
    AddDiscrimModel(geoId, new DiscrimModel(geoId, dialog.ModelName(), dialog.GroupVariable(), dialog.VariableIds()));
}

void RegressionModelManager::ModifyDiscrimModel(int geoId, int modelId)
{
    if (!GetDiscrimModel(geoId, modelId))
        return;
    DiscrimTermsDlg dialog(geoId);
    dialog.SetModel(*GetDiscrimModel(geoId, modelId));
    if (dialog.exec() != QDialog::Accepted)
        return;
    DiscrimModel* model = GetDiscrimModel(geoId, modelId);
    if (!model)
        return;
    // The group variable goes before the variable ids, in the same order as in the constructor
    // call of NewDiscrimModel.
    model->SetDefinition(geoId, dialog.ModelName(), dialog.GroupVariable(), dialog.VariableIds());
    emit DiscrimModelRenamed(geoId, modelId, model->GetName());
}
