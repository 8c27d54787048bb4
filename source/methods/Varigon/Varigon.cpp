// The geostatistics plug-in: univariate kriging, sequential Gaussian and P-field simulation, Poisson
// smoothing and noise filtering, over one engine of neighbourhood searches and covariances. The
// tab methods run from dialogs of the plug-in's own, one per task tab, kept under the tab's key.

#include "VarigonExports.h"

#include "KrigingArguments.h"
#include "KrigingDialogRegistry.h"
#include "KrigingInputChecks.h"
#include "KrigingIntervalLoop.h"
#include "KrigingMethodDialogs.h"
#include "KrigingSettings.h"
#include "VarigonMethods.h"

namespace
{
KrigingDialogRegistry& OpenDialogs()
{
    static KrigingDialogRegistry registry(MakeKrigingMethodDialog);
    return registry;
}

bool NotAvailable(const char* method)
{
    VELT_AddToLog(QStringLiteral("<b>%1:</b> this method cannot run in this version.").arg(QString::fromUtf8(method)));
    return false;
}
} // namespace

std::vector<StatsMethodInfo> GetStatsMethods() { return VarigonMethodInfos(); }

bool UnivariateKriging(const QVector<MethodParameter>& values, MethodReport* report)
{
    KrigingArguments arguments;
    if (!ReadKrigingArguments(values, arguments))
        return false;
    const VariogramModelProps model = VELT_GetVariogramModelProperties(arguments.srcDatasetId, arguments.variogramModelId);
    return UniKriging(arguments, &model, report);
}

bool UniKriging(const KrigingArguments& arguments, const VariogramModelProps* vmProps, MethodReport*)
{
    const GeoProps source = VELT_GetGeographyProperties(DataId(arguments.srcDatasetId).GeoId());
    const GeoProps destination = VELT_GetGeographyProperties(arguments.destGeographyId);
    KrigingSettings kSettings;
    QString error = KrigingInputProblem(arguments, source, destination, vmProps);
    if (!error.isEmpty() || !FillKrigingSettings(arguments, source, destination, kSettings, error)) {
        VELT_AddToLog(QStringLiteral("<b>Kriging:</b> %1").arg(error));
        return false;
    }
    VELT_Progress progress("Kriging", "Calculating time intervals...", "Cancel");
    try {
        KrigingIntervalLoop loop(arguments, *vmProps);
        switch (loop.Prepare()) {
        case KrigingIntervalLoop::Outcome::NoIntervals:
            VELT_ShowWarningDialog(QStringLiteral("Method warning"),
                                   QStringLiteral("No time intervals were found where all the input data and kriging "
                                                  "locations exist"));
            VELT_AddToLog(QStringLiteral("Univariate Kriging: No valid time intervals."));
            return false;
        case KrigingIntervalLoop::Outcome::Refused:
            VELT_AddToLog(QStringLiteral("<b>Kriging:</b> %1").arg(loop.Failure()));
            return false;
        case KrigingIntervalLoop::Outcome::Cancelled:
            VELT_AddToLog(QStringLiteral("Kriging canceled"));
            return false;
        case KrigingIntervalLoop::Outcome::Ready:
            break;
        }
        for (int i = 0; i < loop.Intervals().size(); ++i)
            if (loop.BeginInterval(i) != KrigingIntervalLoop::Outcome::Ready) {
                VELT_AddToLog(QStringLiteral("Kriging canceled"));
                return false;
            }
    } catch (const std::exception& e) {
        VELT_AddToLog(QStringLiteral("<b>Kriging:</b> %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    return NotAvailable("Kriging");
}

bool SGS(const QVector<MethodParameter>&, MethodReport*) { return NotAvailable("Sequential Gaussian simulation"); }

bool PField(const QVector<MethodParameter>&, MethodReport*) { return NotAvailable("P-field simulation"); }

bool PoissonSmoothing(const QVector<MethodParameter>&, MethodReport*) { return NotAvailable("Poisson smoother"); }

bool NoiseFiltering(const QVector<MethodParameter>&, MethodReport*) { return NotAvailable("Noise filtering"); }

QWidget* CreateMethodTabWidget(int methodId, int tabKey, const QList<GeoProps>& geographies,
                               const QMap<int, QMap<int, DatasetProps>>& datasets,
                               const QMap<int, VariogramModelProps>& variogramModels,
                               const QVector<MethodParameter>& presets)
{
    return OpenDialogs().Create(methodId, tabKey, geographies, datasets, variogramModels, presets);
}

void DeleteMethodTabWidget(int tabKey) { OpenDialogs().Delete(tabKey); }

void SaveMethodDialogSettings(QDataStream& stream, int tabKey) { OpenDialogs().Save(stream, tabKey); }

bool RestoreMethodDialogSettings(QDataStream& stream, int tabKey, int version)
{
    return OpenDialogs().Restore(stream, tabKey, version);
}

bool RunTabMethod(int tabKey) { return OpenDialogs().Run(tabKey); }

void VELTGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change)
{
    OpenDialogs().GeographyChanged(geography, datasets, change);
}

void VELTDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change)
{
    OpenDialogs().DatasetsChanged(geographyId, datasets, change);
}

void VELTWeightSetChanged(const GeoProps& geography) { OpenDialogs().WeightSetChanged(geography); }

void VELTVariogramModelChanged(const DatasetProps& dataset) { OpenDialogs().VariogramModelChanged(dataset); }
