/*
 * Shows a geography picker and the list of that geography's models of one kind, and keeps the two
 * in step. Initialize, RestoreSettings and a change of geography go through FillModelList, which
 * records in mShownGeography whose models are listed. The store's notices arrive at ModelAdded,
 * ModelRemoved and ModelRenamed, which touch the list only when they concern that geography. The
 * store instance must exist before the list is first filled.
 */
#include "ModelListDlg.h"

#include "EditableListParameter.h"
#include "GeographyParameter.h"
#include "ParameterList.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The switch has no default, so a compiler can warn when a new kind is left out; Regression leaves
// through the shared return, which also covers a value outside the enumeration.
const char* ModelNoun(ModelKind kind)
{
    switch (kind) {
    case ModelKind::Mixed:
        return "Mixed model";
    case ModelKind::PCA:
        return "PCA model";
    case ModelKind::Discriminant:
        return "DA model";
    case ModelKind::Regression:
        break;
    }
    return "Regression model";
}

} // namespace

ModelListDlg::ModelListDlg(const QString& methodName, ModelKind kind) : mMethodName(methodName), mKind(kind)
{
    mPanel = new ParameterList(this);
    mPanel->setObjectName(QStringLiteral("mToolBox"));
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    mGeography = new GeographyParameter(page);
    mGeography->setObjectName(QStringLiteral("geographyParameter"));
    mGeography->parId = 0;
    mGeography->setParName(QStringLiteral("Geography"));
    layout->addWidget(mGeography);
    mModels = new EditableListParameter(page);
    mModels->setObjectName(QStringLiteral("modelParameter"));
    mModels->parId = 1;
    mModels->setParName(QString::fromLatin1(ModelNoun(kind)));
    layout->addWidget(mModels);
    layout->addStretch();
    mPanel->addItem(page, QStringLiteral("Input"));
    connect(mModels, &EditableListParameter::newListItem, this, [this] { NotAvailable("Defining a model"); });
    connect(mModels, &EditableListParameter::modifyListItem, this, [this] { NotAvailable("Changing a model"); });
    connect(mModels, &EditableListParameter::deleteListItem, this, &ModelListDlg::DeleteModel);
}

void ModelListDlg::Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                              const QMap<int, VariogramModelProps>& variogramModels,
                              const QVector<MethodParameter>& presets)
{
    // Connected before the panel is initialized, so that parameter changes reported while presets
    // are applied already reach ParameterChanged.
    connect(mPanel, &ParameterList::parameterChanged, this, &ModelListDlg::ParameterChanged);
    mPanel->initialize(geographies, datasets, variogramModels, presets);
    FillModelList();
    emit mPanel->updateRunButtonState(mPanel->allParametersValid());
}

void ModelListDlg::FillModelList()
{
    const int geoId = mGeography->getCurrentGeoProps().id;
    // A filled list for the same geography is left as it is, since the store's notices keep it
    // current. An empty one is asked for again, which costs little and picks up models that came
    // in meanwhile.
    if (geoId == mShownGeography && mModels->listWidget()->count() > 0)
        return;
    mShownGeography = geoId;
    const RegressionModelManager& store = *RegressionModelManager::instance;
    mModels->setItems(ModelNames(store, mKind, geoId), ModelIds(store, mKind, geoId));
}

void ModelListDlg::ParameterChanged(CustomMethodParameter* changed)
{
    if (changed == mGeography)
        FillModelList();
    emit mPanel->updateRunButtonState(mPanel->allParametersValid());
}

void ModelListDlg::ModelAdded(int geoId, const QString& name, int modelId)
{
    if (geoId == mShownGeography)
        mModels->addItem(name, modelId);
    // The button is brought up to date whatever the geography, while the list changes only for the
    // one shown.
    emit mPanel->updateRunButtonState(mPanel->allParametersValid());
}

void ModelListDlg::ModelRemoved(int geoId, int modelId)
{
    if (geoId == mShownGeography)
        mModels->removeItem(modelId);
    emit mPanel->updateRunButtonState(mPanel->allParametersValid());
}

// Leaves the run button alone: a new name neither adds nor removes a model, so no parameter gains
// or loses its value.
void ModelListDlg::ModelRenamed(int geoId, int modelId, const QString& name)
{
    if (geoId == mShownGeography)
        mModels->renameItem(modelId, name);
}

void ModelListDlg::DeleteModel(int modelId)
{
    // Only the store is changed here; the row goes when the store's notice reaches ModelRemoved.
    // The id is paired with mShownGeography because the list was filled for that geography.
    RegressionModelManager& store = *RegressionModelManager::instance;
    switch (mKind) {
    case ModelKind::Regression:
        store.RemoveRegressionModel(mShownGeography, modelId);
        break;
    case ModelKind::Mixed:
        store.RemoveMixedRegressionModel(mShownGeography, modelId);
        break;
    case ModelKind::PCA:
        store.RemovePCAModel(mShownGeography, modelId);
        break;
    case ModelKind::Discriminant:
        store.RemoveDiscrimModel(mShownGeography, modelId);
        break;
    }
}

void ModelListDlg::OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int kind)
{
    mPanel->geographiesChanged(geography, datasets, kind);
}

void ModelListDlg::OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int kind)
{
    mPanel->datasetsChanged(geographyId, datasets, kind);
}

void ModelListDlg::OnWeightSetChanged(const GeoProps& geography) { mPanel->weightSetsChanged(geography); }

void ModelListDlg::SaveSettings(QDataStream& stream) { mPanel->saveSettings(stream); }

bool ModelListDlg::RestoreSettings(QDataStream& stream, int version)
{
    // The geography comes back first; its models fill the list before the row is chosen again.
    const bool restored = mPanel->restoreSettings(stream, version);
    FillModelList();
    return restored;
}

void ModelListDlg::NotAvailable(const char* what) const
{
    // Both texts are put in by one arg call, so a "%1" inside the method name would not be
    // replaced in turn.
    VELT_AddToLog(QStringLiteral("%1 for %2 is not available yet in this version of the Regression plug-in.")
                      .arg(QString::fromLatin1(what), mMethodName));
}

void ModelListDlg::Run() { NotAvailable("Running the method"); }
