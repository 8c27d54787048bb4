/*
 * Carries one kriging request from its arguments to finished datasets and two maps, returning true
 * only when at least one output dataset holds a value. The arguments are checked first, then the
 * interval loop prepares the settings, the matrix file is opened if wanted, and the output
 * datasets are created. Each time interval is then solved for its destinations and its results
 * written before the next begins. The new datasets sit in a shared list that discards them on
 * every early return, so the list may be told to keep them only after the emptiness check.
 */
#include "UnivariateKrigingRun.h"

#include "AllDatasetsEmpty.h"
#include "KrigingDescription.h"
#include "KrigingDestinations.h"
#include "KrigingInputChecks.h"
#include "KrigingIntervalLoop.h"
#include "KrigingRunOutputs.h"
#include "KrigingSettings.h"
#include "NewDatasetList.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
// Logs without a warning dialog and gives false, so that a cancelled step can log and leave the
// run in one return statement.
bool Canceled()
{
    VELT_AddToLog(QStringLiteral("Kriging canceled"));
    return false;
}

void Warn(const QString& title, const QString& text) { VELT_ShowWarningDialog(title, text); }

// The map of one dataset at the time, a ramp from light yellow to dark red over its range.
void ShowMap(int geography, qint64 time, const QString& title, int datasetId)
{
    ColorSchemeInfo scheme;
    scheme.type = 1;
    scheme.dataIds = { datasetId };
    // Both limits start at 0, which is what the ramp uses for a limit the query does not write.
    double low = 0, high = 0;
    VELT_GetMin(datasetId, 0, time, low);
    VELT_GetMax(datasetId, 0, time, high);
    scheme.colors = { 0xFFFFFFB2, 0xFFBD0026 };
    // Values pair with colors by position: with a range of 2 to 10, 2 is drawn light yellow and 10
    // dark red.
    scheme.values = { low, high };
    VELT_DisplayMap(geography, time, title, scheme, ColorSchemeInfo(), SymbolSchemeInfo());
}

// The open matrix file, or why it is not: a path that names an existing file is replaced only
// when the user agreed, since the path may come with a project from elsewhere.
bool OpenMatrixFile(const QString& path, bool replace, QFile& file)
{
    // This test has to come before the open, because Truncate empties an existing file at once.
    if (!replace && QFileInfo::exists(path)) {
        Warn(QStringLiteral("Method warning"),
             QStringLiteral("The matrix output file already exists and was not replaced: %1").arg(path));
        VELT_AddToLog(QStringLiteral("Matrix file exists: %1").arg(path));
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Warn(QStringLiteral("Method warning"), QStringLiteral("The matrix output file couldn't be opened for writing"));
        VELT_AddToLog(QStringLiteral("Can't open matrix file for writing"));
        return false;
    }
    return true;
}
} // namespace

bool RunUnivariateKriging(const KrigingArguments& arguments, const VariogramModelProps* vmProps, MethodReport* report)
{
    const GeoProps source = VELT_GetGeographyProperties(DataId(arguments.srcDatasetId).GeoId());
    const GeoProps destination = VELT_GetGeographyProperties(arguments.destGeographyId);
    {
        // These settings are filled only to learn whether they can be, and are dropped at the end
        // of the block; the run itself uses those of the interval loop. The filling is tried only
        // if the input check left the error empty, so the first problem found is the one logged.
        KrigingSettings check;
        QString error = KrigingInputProblem(arguments, source, destination, vmProps);
        if (!error.isEmpty() || !FillKrigingSettings(arguments, source, destination, check, error)) {
            VELT_AddToLog(QStringLiteral("<b>Kriging:</b> %1").arg(error));
            return false;
        }
    }
    VELT_Progress progress("Kriging", "Calculating time intervals...", "Cancel");
    // Removes every dataset it holds unless the run ends with some value written.
    NewDatasetList list;
    // The list is declared outside the try block, so it outlives the outputs that refer to it and
    // still does its removal after an exception.
    list.report = arguments.logNewDatasets;
    try {
        KrigingIntervalLoop loop(arguments, *vmProps);
        switch (loop.Prepare()) {
        case KrigingIntervalLoop::Outcome::NoIntervals:
            Warn(QStringLiteral("Method warning"),
                 QStringLiteral("No time intervals were found where all the input data and kriging locations exist"));
            VELT_AddToLog(QStringLiteral("Univariate Kriging: No valid time intervals."));
            return false;
        case KrigingIntervalLoop::Outcome::Refused:
            VELT_AddToLog(QStringLiteral("<b>Kriging:</b> %1").arg(loop.Failure()));
            return false;
        case KrigingIntervalLoop::Outcome::Cancelled: return Canceled();
        case KrigingIntervalLoop::Outcome::Ready: break;
        }
        QFile matrixFile;
        // Declared after the file so that it is destroyed first: on an early return the stream can
        // still write its buffered text to the open file. It stays null when no matrix is wanted.
        std::unique_ptr<QTextStream> matrix;
        if (arguments.writeMatrixFile) {
            if (!OpenMatrixFile(arguments.matrixFilePath, arguments.replaceMatrixFile, matrixFile))
                return false;
            matrix = std::make_unique<QTextStream>(&matrixFile);
        }
        const KrigingSettings& k = loop.Settings();
        KrigingRunOutputs outputs(arguments, k, *vmProps, list);
        // Creation waits until the matrix file is open, so a refused file ends the run before any
        // output dataset is made.
        outputs.Create();
        if (!VELT_Progress::UpdateProgress(0, "Performing kriging..."))
            return Canceled();

        bool someKriged = false;
        const QVector<Interval>& intervals = loop.Intervals();
        const int count = intervals.size();
        // Point sources, and a geography kriged onto itself, are kriged point by point; other
        // destinations in groups by the source object that holds them.
        const bool areal = !(source.geoType == GeoProps::Points || source.id == destination.id);
        VELT_Progress::PushProgressBarSection();
        for (int i = 0; i < count; ++i) {
            // Gives each interval its own share of the bar, in whole percents: with 4 intervals
            // the shares are 0 to 24, 25 to 49, 50 to 74 and 75 to 99.
            VELT_Progress::SetProgressBarSubSection(100 * i / count, 99 * (i + 1) / count);
            if (loop.BeginInterval(i) != KrigingIntervalLoop::Outcome::Ready)
                return Canceled();
            // The cache, the result vectors and the destination loop are built anew after
            // BeginInterval, so no covariance or estimate carries over from the previous interval.
            KrigingCovarianceCache cache(k);
            const int destinations = k.destPoints.size();
            KrigingResultVectors results(destinations, TrendCoefficientCount(k),
                                         k.spatialComponents ? k.model.StructureCount() : 0);
            KrigingDestinationLoop kriging(k, loop.Search(), cache, areal, results);
            switch (kriging.Run(matrix.get())) {
            case KrigingDestinationLoop::Outcome::Cancelled: return Canceled();
            case KrigingDestinationLoop::Outcome::Failed:
                VELT_AddToLog(QStringLiteral("<b>Method error:</b> %1").arg(kriging.Failure()));
                return false;
            case KrigingDestinationLoop::Outcome::Finished: break;
            }
            // Remembers across intervals whether any location was solved, which later decides
            // between the two warnings about empty output.
            someKriged = someKriged || kriging.SomeSolved();
            // Works on a copy, so the locations marked missing in this interval do not stay marked
            // in the settings for the next one.
            VELT_MissingValueChecker checker = k.destChecker;
            checker.addMissingData(results.MissingMarks(destination));
            const Interval& interval = intervals[i];
            // Singular systems do not fail the run; their locations are only counted and logged
            // for the interval.
            if (kriging.SingularCount() > 0)
                VELT_AddToLog(QStringLiteral("Locations left without a value, for a singular kriging system, in "
                                             "interval %1: %2")
                                  .arg(outputs.IntervalText(interval))
                                  .arg(kriging.SingularCount()));
            outputs.Write(interval, results.values, checker);
            if (k.crossValidation)
                outputs.CrossValidate(interval, results.values, checker);
            // A false result from the back transform is treated as a cancellation and ends the
            // run, which also discards the intervals already written.
            if (arguments.backTransform
                && !outputs.BackTransform(interval, KrigingIntervalLoop::EvaluationTime(interval), i, count,
                                          results.values, checker))
                return Canceled();
        }
        VELT_Progress::PopProgressBarSection();
        if (matrix)
            matrix->flush();

        // Can be judged only after the last interval, since a single value in any of them makes
        // the run worth keeping. Both warnings lead to the same return, with the list still set to
        // remove its datasets.
        if (AllDatasetsEmpty(list)) {
            if (someKriged) {
                const QString text =
                    QStringLiteral("Kriging completed but could not create any valid (non-empty) datasets");
                Warn(QStringLiteral("No valid data"), text);
                VELT_AddToLog(text);
            } else {
                Warn(QStringLiteral("No valid data"),
                     QStringLiteral("No datasets could be created because no locations had neighbors.  Check the "
                                    "search strategy settings."));
            }
            return false;
        }
        // The round trip through the local 8-bit encoding replaces characters which that encoding
        // cannot represent.
        const QString description =
            QString::fromLocal8Bit(UnivariateKrigingDescription(arguments, *vmProps).toLocal8Bit());
        for (int id : outputs.Created()) {
            VELT_SetLongDescription(id, description);
            VELT_SetDatasetMetaData(id, QStringLiteral("Origin"), QStringLiteral("Univariate kriging"));
        }
        // Only a run that keeps its datasets tells the caller their ids.
        list.keep = true;
        // The report may be null. Ids are appended, so those the caller already collected remain.
        if (report)
            report->datasetIds += outputs.Created();
        // Both maps show the first interval, however many were kriged.
        const qint64 first = KrigingIntervalLoop::EvaluationTime(intervals.first());
        VELT_Progress::UpdateProgress(-1, "Creating map of estimates...");
        ShowMap(destination.id, first, QStringLiteral("Kriging estimate"), outputs.EstimateId());
        VELT_Progress::UpdateProgress(-1, "Creating map of variances...");
        ShowMap(destination.id, first, QStringLiteral("Kriging variance"), outputs.VarianceId());
        return true;
    } catch (const std::exception& e) {
        VELT_AddToLog(QStringLiteral("<b>Kriging:</b> %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}
