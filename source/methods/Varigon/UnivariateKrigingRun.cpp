#include "UnivariateKrigingRun.h"

#include "KrigingInputChecks.h"
#include "KrigingIntervalLoop.h"
#include "KrigingSettings.h"

bool MethodNotAvailable(const char* method)
{
    VELT_AddToLog(QStringLiteral("<b>%1:</b> this method cannot run in this version.").arg(QString::fromUtf8(method)));
    return false;
}

bool RunUnivariateKriging(const KrigingArguments& arguments, const VariogramModelProps* vmProps, MethodReport*)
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
    return MethodNotAvailable("Kriging");
}
