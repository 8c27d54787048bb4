// The import of one problem of a first-generation problem file: the log tells what it held, and a
// general regression problem comes back as a regression model and a spatial regression task
// preset with its geography, first weight set and time span, its new model chosen.

#include "ProblemSummary.h"

#include "EditableListParameter.h"
#include "ParameterList.h"
#include "PluginAPI.h"
#include "RegressionExports.h"
#include "RegressionModelManager.h"
#include "RegressionWidget.h"
#include "RegressionTabs.h"

namespace {

constexpr int SpatialRegressionId = 730;

QString FurtherManipulation(const char* kind)
{
    return QStringLiteral("Problem %1 (model type: ") + QLatin1String(kind)
           + QStringLiteral(") requires further dataset manipulation.\nPlease consult the help (under Reconstructing "
                            "problem file analyses) for further instructions.");
}

MethodParameter Integer(qint64 value)
{
    MethodParameter parameter;
    parameter.kind = MethodParameter::Integer;
    parameter.integer = value;
    parameter.unset = 0;
    return parameter;
}

// The spatial regression task's values in its parameters' order, the model and type left open.
QVector<MethodParameter> SpatialRegressionPresets(const ImportedProblem& problem)
{
    const GeoProps geography = VELT_GetGeographyProperties(problem.geographyId);
    MethodParameter folder;
    folder.kind = MethodParameter::Text;
    folder.text = QStringLiteral("Spatial regression");
    folder.unset = 0;
    return { Integer(problem.geographyId),
             MethodParameter(),
             MethodParameter(),
             problem.weightSetIds.isEmpty() ? MethodParameter() : Integer(problem.weightSetIds.first()),
             Integer(geography.timeBounds.startTime),
             Integer(geography.timeBounds.endTime),
             folder };
}

// The task's model list shows the new model chosen, found by its id: the problem's number counts
// the problems that made no model too, and the geography may hold models of its own.
void ChooseModel(int tabNumber, int modelId)
{
    RegressionWidget* dialog = RegressionTabs().Find(tabNumber);
    if (!dialog)
        return;
    for (CustomMethodParameter* parameter : dialog->GetWidget()->parameters())
        if (auto* list = qobject_cast<EditableListParameter*>(parameter)) {
            list->setCurrentId(modelId);
            return;
        }
}

} // namespace

bool ImportQuorvantaProblem(int problemIndex, int geographyId, const QString& name, int modelType,
                            const QList<int>& weightSetIds, bool zeroIntercept, int dependentId, int laggedDependentId,
                            const QList<int>& independentIds, const QList<int>& laggedIndependentIds, int structuralId,
                            const QList<int>& expansionIds, const QList<int>& heteroskedasticIds,
                            const QList<int>& instrumentalIds, int trendOrder, int expansionOrder)
{
    const ImportedProblem problem { geographyId,       weightSetIds,       zeroIntercept,        dependentId,
                                    laggedDependentId, independentIds,     laggedIndependentIds, structuralId,
                                    expansionIds,      heteroskedasticIds, instrumentalIds,      trendOrder,
                                    expansionOrder };
    QString summary;
    BuildProblemSummary(problem, summary);
    const int number = problemIndex + 1;
    QString message;
    switch (modelType) {
    case 0: message = QStringLiteral("Problem %1 (model type: explore) successfully imported"); break;
    case 1:
        message = QStringLiteral("Problem %1 (model type: general regression) successfully imported.  See the task "
                                 "manager for the reconstructed analysis.");
        break;
    case 2: message = FurtherManipulation("trend surface regression"); break;
    case 3: message = FurtherManipulation("spatial regimes"); break;
    case 4: message = FurtherManipulation("spatial expansion"); break;
    case 5: message = FurtherManipulation("ANOVA"); break;
    default: VELT_AddToLog(QStringLiteral("Problem %1 is not a recognized analysis type").arg(number)); return false;
    }
    VELT_AddToLog(message.arg(number));
    VELT_AddToLog(summary);
    if (modelType != 1 || !RegressionModelManager::instance)
        return true;

    QList<RegressionTerm> terms;
    for (int id : independentIds) {
        RegressionTerm term;
        term.datasetIds = { id };
        terms.append(term);
    }
    auto* model = new RegressionModel(geographyId, name, dependentId, independentIds, terms, zeroIntercept);
    const int modelId = model->GetId();
    RegressionModelManager::instance->AddRegressionModel(geographyId, model);
    const int tabNumber = VELT_ShowMethod(SpatialRegressionId, QString(), SpatialRegressionPresets(problem));
    ChooseModel(tabNumber, modelId);
    return true;
}

QV_CHECK_ENTRY_POINT(ImportQuorvantaProblem);
