/*
 * Carries what the method tabs share: the models page, the review page, the handling of stored
 * models and the run. A derived constructor calls AddModelsPage, adds its own pages and ends with
 * FinishForm; Initialize then fills the form from the project. Each parameter change passes
 * through processChangedParameter, which redraws the review and sets the state of the run button.
 * ModelAdded, ModelRemoved and ModelRenamed keep the model list in step with the store. Run
 * gathers the values, checks them, logs the settings and calls the method's entry point.
 */
#include "MethodDialog.h"

#include "ApplicationAPI.h"
#include "EditableListParameter.h"
#include "GeographyParameter.h"
#include "ParameterForm.h"
#include "ParameterList.h"
#include "PluginError.h"
#include "PositionalParameters.h"
#include "RegressionModelManager.h"

#include <QDateTime>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <new>

namespace {

// A plain text replacement instead of printf formatting, so a percent sign inside an exception's
// message comes through unchanged.
QString Filled(const char* format, const QString& text)
{
    return QString::fromUtf8(format).replace(QStringLiteral("%s"), text);
}

// Only line breaks are converted; markup already in the text, such as bold tags, still takes
// effect in the browser. The text is taken by value because replace edits it in place.
QString Html(QString text) { return text.replace(QStringLiteral("\n"), QStringLiteral("<br>")); }

} // namespace

MethodDialog::MethodDialog(ModelKind kind, MethodEntryPoint entry, const RunTexts& texts, const char* formName)
    : mKind(kind), mEntry(std::move(entry)), mTexts(texts)
{
    setObjectName(QString::fromLatin1(formName));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    auto* layout = new QVBoxLayout(this);
    mToolBox = new ParameterList(this);
    mToolBox->setObjectName(QStringLiteral("mToolBox"));
    layout->addWidget(mToolBox);
}

QVBoxLayout* MethodDialog::AddModelsPage(const ModelsPage& form)
{
    QWidget* page;
    QVBoxLayout* layout = ParameterForm::NewPage(&page, "regression_models_page");
    mGeographyPar =
        ParameterForm::Make<GeographyParameter>(page, form.geographyName, 0, form.geographyLabel, form.geographyTip);
    mGeographyPar->setGeoType(GeographyParameter::GeoType_Any);
    mGeographyPar->setSameGeoParsList(QStringLiteral("0"));
    layout->addWidget(mGeographyPar);
    layout->addSpacing(10);
    mModelsPar = ParameterForm::Make<EditableListParameter>(page, form.listName, 1, form.listLabel);
    if (*form.listInfo)
        mModelsPar->setInfo(QString::fromUtf8(form.listInfo));
    layout->addWidget(mModelsPar);
    layout->addSpacing(10);
    auto* label = new QLabel(QStringLiteral("Model definition:"), page);
    label->setObjectName(QStringLiteral("label"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    layout->addWidget(label);
    mModelDefinition = new QTextBrowser(page);
    mModelDefinition->setObjectName(QString::fromLatin1(form.descriptionName));
    // The stretch of 1 gives the definition the height that the fields above it leave over.
    layout->addWidget(mModelDefinition, 1);
    mToolBox->addItem(page, QString::fromUtf8(form.title));

    // The first three slots only pass the request on to the store. The list itself is changed by
    // ModelAdded, ModelRemoved and ModelRenamed, which also serve changes that did not start on
    // this tab.
    connect(mModelsPar, &EditableListParameter::newListItem, this, &MethodDialog::NewModel);
    connect(mModelsPar, &EditableListParameter::modifyListItem, this, &MethodDialog::ModifyModel);
    connect(mModelsPar, &EditableListParameter::deleteListItem, this, &MethodDialog::DeleteModel);
    connect(mModelsPar, &EditableListParameter::currentIdChanged, this, &MethodDialog::CurrentModelChanged);
    return layout;
}

QWidget* MethodDialog::BoxParent() const
{
    QWidget* shown = mToolBox->window();
    // Message boxes belong over the window that shows the parameter list, which need not be this
    // dialog. If that window is hidden, the dialog itself serves; the cast is needed because this
    // method is const and a box wants a non-const parent.
    return shown && shown->isVisible() ? shown : const_cast<MethodDialog*>(this);
}

void MethodDialog::FinishForm()
{
    QWidget* page;
    QVBoxLayout* layout = ParameterForm::NewPage(&page, "run_page");
    settingsBrowser = ParameterForm::Review(page, layout, "settingsBrowser");
    mToolBox->addItem(page, QStringLiteral("Review settings"));
    mToolBox->setCurrentIndex(0);
    // The button stays off until processChangedParameter finds the settings valid, and the model
    // list until Initialize has geographies to offer.
    emit mToolBox->updateRunButtonState(false);
    mModelsPar->setParameterEnabled(false);
}

// Uses two ids in a row, startId and startId + 1. The derived class has to put the same two into
// mStartTimeId and mEndTimeId, or Run compares the wrong values.
MethodDialog::TimeFields MethodDialog::MakeTimeFields(QWidget* page, int startId, const char* timeSource)
{
    return {
        ParameterForm::MakeTime(page, "mStartTimePar", startId, "Start time",
                                "The initial time at which to analyze the data", TimeParameter::StartTime, timeSource),
        ParameterForm::MakeTime(page, "mEndTimePar", startId + 1, "End time",
                                "The ending time at which to analyze the data", TimeParameter::EndTime, timeSource)
    };
}

int MethodDialog::CurrentGeography() const { return mGeographyPar->getCurrentGeoProps().id; }

void MethodDialog::Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                              const QMap<int, VariogramModelProps>& variogramModels,
                              const QVector<MethodParameter>& presets)
{
    mGeographies = geographies;
    mToolBox->initialize(geographies, datasets, variogramModels, presets);
    // As on the program's own panels: where the project leaves no choice and the caller made
    // none, the user is not made to pick.
    const QList<CustomMethodParameter*>& parameters = mToolBox->parameters();
    // Parameters and presets are matched by position. A geography is chosen for the user only
    // where the presets end before it or leave it unset, so a caller's choice is never replaced.
    for (int i = 0; i < parameters.size(); ++i)
        if (auto* geography = qobject_cast<GeographyParameter*>(parameters[i]))
            if (i >= presets.size() || presets[i].unset)
                geography->chooseSoleGeography();
    // Connected after the values are in, so that setting them does not reach
    // processChangedParameter while the form is half filled. The calls that follow do that work
    // once.
    connect(mToolBox, &ParameterList::defineNewSpatialWeightSet, this, &MethodDialog::CreateNewSpatialWeightSet);
    connect(mToolBox, &ParameterList::parameterChanged, this, &MethodDialog::processChangedParameter);
    if (CurrentGeography() >= 0)
        FillModelList();
    mModelsPar->setParameterEnabled(!geographies.isEmpty());
    mModelDefinition->setEnabled(CurrentGeography() >= 0);
    // Lets the derived tab adjust its own fields once the geography is known, and before the
    // validity check and the review text read them.
    PrepareInitialState(mGeographyPar->getCurrentGeoProps());
    // Called by hand because the geography was set before the connection above; this is what first
    // decides the state of the run button.
    if (!geographies.isEmpty())
        processChangedParameter(mGeographyPar);
    UpdateReview();
}

void MethodDialog::FillModelList()
{
    const int geoId = CurrentGeography();
    const RegressionModelManager& store = *RegressionModelManager::instance;
    // Names and ids are two parallel lists, so both calls must use the same kind and geography for
    // an entry to get its own id.
    mModelsPar->setItems(ModelNames(store, mKind, geoId), ModelIds(store, mKind, geoId));
}

void MethodDialog::OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int kind)
{
    mToolBox->geographiesChanged(geography, datasets, kind);
    mModelsPar->setParameterEnabled(CurrentGeography() >= 0);
    mModelDefinition->setEnabled(CurrentGeography() >= 0);
    // Kind 0 adds the geography and kind 1 removes it; any other kind leaves mGeographies alone
    // and is only passed to the parameters. The list is kept because the dialogs of mixed models
    // are given it.
    if (kind == 0) {
        mGeographies.append(geography);
    } else if (kind == 1) {
        // Runs from the end because removeAt moves later entries down: going forwards, removing
        // entry 2 would make the loop skip the old entry 3.
        for (int i = mGeographies.size() - 1; i >= 0; --i)
            if (mGeographies[i].id == geography.id)
                mGeographies.removeAt(i);
    }
    if (mStoreSignalsRefreshReview)
        UpdateReview();
}

void MethodDialog::OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int kind)
{
    mToolBox->datasetsChanged(geographyId, datasets, kind);
    // Models refer to datasets, so the displayed definition is built again after a change to them.
    UpdateModelDescription();
}

void MethodDialog::OnWeightSetChanged(const GeoProps& geography) { mToolBox->weightSetsChanged(geography); }

void MethodDialog::SaveSettings(QDataStream& stream) { mToolBox->saveSettings(stream); }

bool MethodDialog::RestoreSettings(QDataStream& stream, int version)
{
    return mToolBox->restoreSettings(stream, version);
}

void MethodDialog::processChangedParameter(CustomMethodParameter* changed)
{
    // Models belong to a geography, so only a change of this parameter replaces the model list.
    if (changed == mGeographyPar) {
        const bool chosen = CurrentGeography() >= 0;
        mModelsPar->setParameterVisible(chosen);
        FillModelList();
        mModelDefinition->setEnabled(chosen);
    }
    UpdateReview();
    // The parameters are asked only if CheckSettings has already agreed; both must hold for the
    // button to be enabled.
    const bool valid = CheckSettings() && mToolBox->allParametersValid();
    emit mToolBox->updateRunButtonState(valid);
}

void MethodDialog::NewModel()
{
    const int geoId = CurrentGeography();
    if (geoId < 0)
        return;
    RegressionModelManager& store = *RegressionModelManager::instance;
    // While the store is creating a model, ModelAdded reads this flag and selects the new entry.
    // The rollback restores the old value on leaving the method, also when an exception is thrown.
    const QScopedValueRollback<bool> creating(mCreatingModel, true);
    switch (mKind) {
    case ModelKind::Regression: store.NewRegressionModel(geoId, mHelpTopic); break;
    case ModelKind::Mixed: store.NewMixedRegressionModel(geoId, mGeographies); break;
    case ModelKind::PCA: store.NewPCAModel(geoId); break;
    case ModelKind::Discriminant: store.NewDiscrimModel(geoId); break;
    }
}

void MethodDialog::ModifyModel(int modelId)
{
    // A negative id means that no model is selected.
    if (modelId < 0)
        return;
    const int geoId = CurrentGeography();
    RegressionModelManager& store = *RegressionModelManager::instance;
    switch (mKind) {
    case ModelKind::Regression: store.ModifyRegressionModel(geoId, modelId); break;
    case ModelKind::Mixed: store.ModifyMixedRegressionModel(geoId, modelId, mGeographies); break;
    case ModelKind::PCA: store.ModifyPCAModel(geoId, modelId); break;
    case ModelKind::Discriminant: store.ModifyDiscrimModel(geoId, modelId); break;
    }
}

void MethodDialog::DeleteModel(int modelId)
{
    if (modelId < 0)
        return;
    const int geoId = CurrentGeography();
    RegressionModelManager& store = *RegressionModelManager::instance;
    // The entry stays in the list at this point; ModelRemoved is what takes it out.
    switch (mKind) {
    case ModelKind::Regression: store.RemoveRegressionModel(geoId, modelId); break;
    case ModelKind::Mixed: store.RemoveMixedRegressionModel(geoId, modelId); break;
    case ModelKind::PCA: store.RemovePCAModel(geoId, modelId); break;
    case ModelKind::Discriminant: store.RemoveDiscrimModel(geoId, modelId); break;
    }
}

void MethodDialog::CurrentModelChanged(int modelId)
{
    if (modelId >= 0) {
        mModelDefinition->setEnabled(true);
        UpdateModelDescription();
    } else {
        mModelDefinition->setHtml(QString());
    }
}

void MethodDialog::ModelAdded(int geoId, const QString& name, int modelId)
{
    // A model of another geography is not listed now; FillModelList picks it up from the store
    // when that geography is chosen.
    if (geoId == CurrentGeography()) {
        mModelsPar->addItem(name, modelId);
        // A model that appears without a request from this tab is added to the list but does not
        // take the selection away from the current one.
        if (mCreatingModel)
            mModelsPar->setCurrentId(modelId);
    }
    if (mStoreSignalsRefreshReview)
        UpdateReview();
}

void MethodDialog::ModelRemoved(int geoId, int modelId)
{
    if (geoId == CurrentGeography())
        mModelsPar->removeItem(modelId);
    if (mStoreSignalsRefreshReview)
        UpdateReview();
}

void MethodDialog::ModelRenamed(int geoId, int modelId, const QString& name)
{
    if (geoId == CurrentGeography())
        mModelsPar->renameItem(modelId, name);
    if (mStoreSignalsRefreshReview)
        UpdateReview();
    // Done whatever geography the renamed model belongs to, as rebuilding an unaffected
    // description gives the same text.
    UpdateModelDescription();
}

void MethodDialog::CreateNewSpatialWeightSet(int geoId, bool requiresEgo, bool allowEgoSpecification)
{
    VELT_ShowSpatialWeightSetDialog(geoId, requiresEgo, allowEgoSpecification);
}

void MethodDialog::UpdateReview() { settingsBrowser->setHtml(Html(mToolBox->getSettingsText())); }

QString MethodDialog::ModelDescription() const
{
    const int geoId = CurrentGeography();
    const int modelId = mModelsPar->getCurrentId();
    const RegressionModelManager& store = *RegressionModelManager::instance;
    // A model that the store does not find leads to the break and so to an empty text, which lets
    // UpdateModelDescription and Run use the result without a test.
    switch (mKind) {
    case ModelKind::Regression:
        if (const RegressionModel* model = store.GetRegressionModel(geoId, modelId))
            return model->GetDescription();
        break;
    case ModelKind::Mixed:
        if (const MixedRegressionModel* model = store.GetMixedRegressionModel(geoId, modelId))
            return model->DescribeSettings();
        break;
    case ModelKind::PCA:
        if (const PCAModel* model = store.GetPCAModel(geoId, modelId))
            return model->DescribeSettings();
        break;
    case ModelKind::Discriminant:
        if (const DiscrimModel* model = store.GetDiscrimModel(geoId, modelId))
            return model->DescribeSettings();
        break;
    }
    return QString();
}

void MethodDialog::UpdateModelDescription()
{
    mModelDefinition->setHtml(mModelsPar->getCurrentId() < 0 ? QString() : Html(ModelDescription()));
}

QVector<MethodParameter> MethodDialog::ParameterVector() const
{
    const QMultiMap<int, MethodParameter> values = mToolBox->getParameterValues();
    QVector<MethodParameter> vector;
    vector.reserve(values.size());
    // The map is walked in ascending order of id, so with one value per id and no gaps the
    // position in the vector is the id: ids 0, 1, 2 land at 0, 1, 2. A missing or doubled id would
    // shift all values after it, and the methods read them by position.
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        vector.append(value.value());
    return vector;
}

void MethodDialog::Log(const QString& text) const { VELT_AddToLog(text); }

void MethodDialog::Run()
{
    // Taken once, so that the checks and the method see the same values.
    const QVector<MethodParameter> values = ParameterVector();
    // The host runs a tab whatever its button shows; without a model there is nothing to run.
    if (mModelsPar->getCurrentId() < 0) {
        QMessageBox::warning(BoxParent(), QStringLiteral("Invalid parameters"),
                             QStringLiteral("Choose a model before running the method"));
        return;
    }
    const PositionalParameters p(values);
    // Equal times pass and mean a single moment: 5 to 5 runs, 6 to 5 is refused.
    if (p.Integer(mStartTimeId) > p.Integer(mEndTimeId)) {
        QMessageBox::warning(BoxParent(), QStringLiteral("Invalid parameters"),
                             QStringLiteral("The start time can't be greater than the end time"));
        return;
    }
    // The derived tab shows its own message before it returns false, so nothing is added here. Up
    // to this point the button has not been touched and nothing has been logged, which is why the
    // early returns need no tidying up.
    if (!CheckBeforeRun(values))
        return;
    // Names stay as they are: the log takes the text as it is.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("d MMM yyyy hh:mm:ss"));
    // Logged before the method starts, so the settings are on record even if it fails.
    Log(Filled(mTexts.header, now) + mToolBox->getSettingsText() + ModelDescription());
    emit mToolBox->updateRunButtonState(false);
    MethodReport report;
    try {
        // A false result ends without a message box here; only a completed run is announced.
        if (mEntry(values, &report))
            QMessageBox::warning(BoxParent(), QStringLiteral("Method completed"), QString::fromUtf8(mTexts.completed));
    } catch (const velt_error& error) {
        const QString text = QString::fromStdString(error.what());
        // The dialog receives the message and the call stack, while the log gets only the general
        // text.
        VELT_ShowExceptionDialog(QString::fromUtf8(mTexts.internalError), text,
                                 text + QStringLiteral("\n\nCall stack:\n") + QString::fromStdString(error.callStack));
        Log(QString::fromUtf8(mTexts.internalErrorLog));
    } catch (const std::bad_alloc& error) {
        const QString what = QString::fromLocal8Bit(error.what());
        const QString text = what.isEmpty() ? QString::fromUtf8(mTexts.memory) : Filled(mTexts.memoryWithText, what);
        VELT_ShowWarningDialog(QStringLiteral("Insufficient memory"), text);
        Log(text);
    } catch (const char* thrown) {
        const QString text = Filled(mTexts.thrownText, QString::fromUtf8(thrown));
        VELT_ShowWarningDialog(QStringLiteral("Internal error"), text);
        Log(text);
    } catch (...) {
        // Catches whatever the handlers above do not, including other standard exceptions, so that
        // nothing thrown by the method travels on into Qt's event handling.
        const QString text = QString::fromUtf8(mTexts.thrownOther);
        VELT_ShowWarningDialog(QStringLiteral("Internal error"), text);
        Log(text);
    }
    // Reached after success and after each handler, since none of them returns or throws again;
    // the button would otherwise stay off after a failed run.
    emit mToolBox->updateRunButtonState(true);
    Log(QString(80, QLatin1Char('-')) + QLatin1Char('\n'));
}
