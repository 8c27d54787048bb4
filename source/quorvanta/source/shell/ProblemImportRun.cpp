/*
 * Carries an accepted import through: it sets up a geography, then reads the file problem by
 * problem, brings in the data sets and weights each one names and hands the resulting ids to the
 * plug-in's import function. A step answers false once the user has been told, so its caller just
 * passes that on. What was created or read is remembered across problems. An error keeps what came
 * before it, while a cancel restores the state held in mBefore. Variables are looked up among the
 * datasets created so far, so data must be imported before names are resolved.
 */
#include "shell/ProblemImportRun.h"

#include "AdjacencySet.h"
#include "ApplicationNames.h"
#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "PluginAPI.h"
#include "VELT_Progress.h"
#include "base/ProgressSection.h"
#include "dialogs/ImportProblemFileDlg.h"
#include "geography/MGeoVectorData.h"
#include "importers/GaussDataSet.h"
#include "importers/GaussImporter.h"
#include "importers/ProblemFile.h"
#include "importers/ProvisionalGeography.h"
#include "importers/ShapefileImporter.h"
#include "importers/SpatialWeightsImport.h"
#include "shell/Controller.h"
#include "shell/ProblemFileImport.h"
#include "velt_error.h"

#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

namespace {

Interval IntervalOf(const TimeStamp& stamp)
{
    Interval interval;
    interval.startTime = stamp.startTime;
    interval.endTime = stamp.endTime;
    // A stamp that starts and ends at the same moment is closed at both ends, whatever its flags:
    // from 5 to 5 with an open end it would contain no time at all. Longer stamps keep their own
    // flags.
    interval.inclusiveStart = stamp.inclusiveStart || stamp.startTime == stamp.endTime;
    interval.inclusiveEnd = stamp.inclusiveEnd || stamp.startTime == stamp.endTime;
    return interval;
}

// One column of the data set as the values of its dataset, row by row; missing values are noted.
struct ColumnValues
{
    // Decides which of the three lists is filled; the other two stay empty. The filled list has an
    // entry for each row read, missing values included, so position r is row r.
    int type = 1;
    QVector<double> decimals;
    QVector<int> integers;
    QVector<QString> texts;
    QSet<int> missing;
};

} // namespace

// mBefore is made from the controller here, so the object must be built before the import changes
// the project.
ProblemImportRun::ProblemImportRun(Controller& controller, const ImportProblemFileDlg& dialog, ImportFunction import)
    : mController(controller), mDialog(dialog), mImport(import), mFolder(QFileInfo(dialog.mProblemFile).absolutePath()),
      mBefore(controller)
{
}

bool ProblemImportRun::Cancelled()
{
    // The project, its log included, is as it was before the run.
    mBefore.Restore();
    Controller::warningBox(applicationName, QObject::tr("The problem file import was canceled"));
    return false;
}

// The result is always false, so a failing step can log, warn and stop in one return statement.
// The log gets the file name and text escaped as HTML, while the box gets the text as it is.
bool ProblemImportRun::Warn(const QString& text) const
{
    // What was imported before the failure stays: the log keeps why the rest did not come, as for
    // the other imports.
    mController.AddToLog(QObject::tr("Import of %1 failed: %2")
                             .arg(QFileInfo(mDialog.mProblemFile).fileName().toHtmlEscaped(), text.toHtmlEscaped()),
                         true);
    Controller::warningBox(applicationName, text);
    return false;
}

bool ProblemImportRun::Run()
{
    VELT_Progress progress("Importing problem file", "Importing problem file...", "Cancel");
    // The geography has the first half of the progress bar and the problems have the second.
    VELT_Progress::SetProgressBarSubSection(0, 50);
    MGeoVectorData* common = nullptr;
    if (!CommonGeography(common))
        return false;
    VELT_Progress::SetProgressBarSubSection(50, 100);
    QFile file(mDialog.mProblemFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Warn(QObject::tr("The problem file could not be opened"));
    // A file that counts no problems asks for nothing.
    if (ProblemFile::HoldsNoProblems(file)) {
        mController.UpdateActions();
        return true;
    }
    // Problem by problem: a damaged problem ends the run with what came before it kept.
    ProblemFile problems(file);
    int count = 0;
    QString error;
    if (!problems.ReadCount(count, error))
        return Warn(error);
    ProgressSection::Text(QObject::tr("Importing problem file..."));
    ProgressSection section;
    for (int k = 0; k < count; ++k) {
        ProgressSection::Item(k, count);
        ProblemDefinition problem;
        if (!problems.ReadProblem(problem, error))
            return Warn(error);
        // ImportProblem has already told the user, so nothing is added here.
        if (!ImportProblem(k, problem, common))
            return false;
        // Looked at after each problem; Cancelled then takes back the problems already imported as
        // well, not just the last one.
        if (!VELT_Progress::UpdateProgress(100, nullptr))
            return Cancelled();
    }
    mController.UpdateActions();
    return true;
}

// Can answer true and leave geography null: that happens when no shapefile counts and
// mIncompatible is set, and it makes ImportProblem create a geography for each problem.
bool ProblemImportRun::CommonGeography(MGeoVectorData*& geography)
{
    // Where no provisional geography was allowed, the shapefile counts whatever the radio button
    // says.
    const bool shapefileCounts = !mDialog.mAllowProvisional || mDialog.shapefileRadioButton->isChecked();
    if (shapefileCounts && !mDialog.mShapefile.isEmpty()) {
        ProgressSection::Text(QObject::tr("Importing shapefile..."));
        ShapefileImporter importer(mDialog.mShapefile);
        QString message;
        if (!importer.Open(message))
            return Warn(QObject::tr("The shapefile could not be imported (%1)").arg(message));
        // The geometry alone: the shapefile's own columns never come into the project.
        ImportOptions options;
        // completeBaseName drops the last suffix alone: "tracts.north.shp" gives "tracts.north".
        options.geographyName = mController.GetUniqueGeographyName(QFileInfo(mDialog.mShapefile).completeBaseName());
        options.useDatasetGroups = false;
        options.geographyTimeStamp = mDialog.mTimeStamp;
        options.timeFormat = mDialog.mTimeFormat;
        options.writeReport = false;
        QList<DatasetGroup> groups;
        QList<DataId> created;
        // A null geography is a failure even if Import succeeds, since Run would take it for the
        // case of one geography per problem.
        if (!importer.Import(options, groups, message, created, geography) || !geography) {
            // Only the user's cancel reads as one; a file that fails says why.
            if (VELT_Progress::ProgressBarCanceled() || message.isEmpty())
                return Cancelled();
            return Warn(QObject::tr("The shapefile could not be imported (%1)").arg(message));
        }
        return true;
    }
    if (!mDialog.mIncompatible) {
        ProgressSection::Text(QObject::tr("Creating new geography..."));
        geography = ProvisionalGeography::Create(mDialog.mFirstDataName, TimeFormat(mDialog.mTimeFormat), mController,
                                                 mDialog.mTimeStamp, unsigned(mDialog.mObjectCount));
    }
    return true;
}

// The order is fixed: data, weights, names, then the plug-in call. The data step creates the
// datasets that the names are looked up in, and the plug-in is given ids, not names.
bool ProblemImportRun::ImportProblem(int index, const ProblemDefinition& problem, MGeoVectorData* common)
{
    const QString dataFile = ProblemFile::DataFile(mFolder, problem.dataSet);
    if (dataFile.isEmpty())
        return Warn(QObject::tr("The Gauss data file, %1, could not be found").arg(problem.dataSet));
    MGeoVectorData* geography = common;
    // With a common geography, a data set shared by several problems is read once. Without one,
    // each problem gets a geography of its own and its data set is read into that.
    if (!geography || !mImportedDataSets.contains(problem.dataSet)) {
        GaussImporter importer(dataFile);
        QString message;
        if (!importer.Open(message))
            return Warn(QObject::tr("An error was found in the data file, %1 (%2)").arg(problem.dataSet, message));
        // One object is made per data row, so 49 rows give 49 objects and a row number serves as
        // an object number in ImportDataSet.
        if (!geography)
            geography = ProvisionalGeography::Create(problem.dataSet, TimeFormat(mDialog.mTimeFormat), mController,
                                                     mDialog.mTimeStamp, unsigned(importer.GetRowCount()));
        if (!ImportDataSet(dataFile, problem.dataSet, *geography))
            return false;
    }
    QList<int> weightSets;
    if (!ImportWeights(problem, *geography, weightSets))
        return false;

    // -1 stays where the problem names no such variable, and it reaches the plug-in in that form.
    int dependent = -1, laggedDependent = -1, structural = -1;
    QList<int> explanatory, laggedExplanatory, expansion, heteroskedastic, instruments;
    // The chain stops at the first name that is not found, so the user sees one warning and not
    // one for each missing variable.
    if (!Resolve(problem.dependent, *geography, "The dependent variable, %1, does not exist", dependent)
        || !Resolve(problem.laggedDependent, *geography, "The spatially lagged dependent variable, %1, does not exist",
                    laggedDependent)
        || !ResolveAll(problem.explanatory, *geography, "The explanatory variable, %1, does not exist", explanatory)
        || !ResolveAll(problem.laggedExplanatory, *geography,
                       "The spatially lagged explanatory variable, %1, does not exist", laggedExplanatory)
        || !Resolve(problem.structuralChange, *geography, "The structural change indicator, %1, does not exist",
                    structural)
        || !ResolveAll(problem.expansion, *geography, "The expansion variable, %1, does not exist", expansion)
        || !ResolveAll(problem.heteroskedastic, *geography, "The heteroskedastic variable, %1, does not exist",
                       heteroskedastic)
        || !ResolveAll(problem.instruments, *geography, "The instrument variable, %1, does not exist", instruments))
        return false;
    // Problems count from 0 here and from 1 in their titles: index 0 becomes "Problem 1".
    if (!mImport(index, geography->GetId(), QStringLiteral("Problem %1").arg(index + 1), problem.modelType, weightSets,
                 problem.interceptNumber == 0, dependent, laggedDependent, explanatory, laggedExplanatory, structural,
                 expansion, heteroskedastic, instruments, problem.trendOrder, problem.expansionOrder))
        return Warn(QObject::tr("The problem file could not be processed"));
    return true;
}

bool ProblemImportRun::ImportDataSet(const QString& dataFile, const QString& name, MGeoVectorData& geography)
{
    GaussImporter pairing(dataFile);
    QString message;
    GaussDataSet data;
    // The calls run from left to right and the first failure skips the rest, so rows are counted
    // and the data file is opened only after the header has been read.
    if (!pairing.Open(message) || !data.ReadHeader(pairing.HeaderFileName(), message)
        || !data.CountRows(pairing.DataFileName(), message) || !data.OpenData(pairing.DataFileName(), message))
        return Warn(QObject::tr("An error was found in the data file, %1 (%2)").arg(name, message));
    // Row r is object r: the geography was made with as many objects as the data set has rows.
    const int rows = qMin<qint64>(data.Rows(), geography.GetProperties().objectCount);
    // All rows are collected here before the first dataset is created, so a row that cannot be
    // read leaves no half-filled datasets of this data set behind.
    QVector<ColumnValues> columns(data.FieldCount());
    for (int f = 0; f < columns.size(); ++f)
        columns[f].type = data.FieldTypes().value(f, 1);
    QVector<MDatum> values;
    for (int row = 0; row < rows; ++row) {
        if (!data.ReadRow(row, values))
            return Warn(QObject::tr("An error was found in the data file, %1 (%2)").arg(name, QString()));
        for (int f = 0; f < columns.size(); ++f) {
            ColumnValues& column = columns[f];
            const MDatum value = values.value(f);
            // A missing value is noted by its row and still gets an empty text or a zero below.
            // Without that filler later values would move up: with row 1 of 0 to 2 missing, the
            // value of row 2 would land at position 1.
            if (value.IsMissing())
                column.missing.insert(row);
            if (column.type == DataTypeCode::Text)
                column.texts.append(value.IsMissing() ? QString() : value.toString());
            else if (column.type == DataTypeCode::Integer)
                column.integers.append(value.IsMissing() ? 0 : int(value.toDouble()));
            else
                column.decimals.append(value.IsMissing() ? 0.0 : value.toDouble());
        }
    }
    const Interval interval = IntervalOf(mDialog.mTimeStamp);
    QVector<int> created;
    for (int f = 0; f < columns.size(); ++f) {
        const ColumnValues& column = columns[f];
        const int id = VELT_NewVectorDataset(geography.GetId(), data.FieldNames().value(f), VectorStorage::TimeSlice,
                                             column.type, 1, QString());
        VELT_ASSERT(id >= 0);
        // The values are counted in, as every importer's are: the counts tell the views and graphs
        // that the dataset holds values.
        bool stored = false;
        // These branches must match those of the reading loop, because the lists of the other
        // types are empty.
        if (column.type == DataTypeCode::Text)
            stored = VELT_AddDataValues(id, 0, interval, column.texts, column.missing, true, true);
        else if (column.type == DataTypeCode::Integer)
            stored = VELT_AddDataValues(id, 0, interval, column.integers, column.missing, true, true);
        else
            stored = VELT_AddDataValues(id, 0, interval, column.decimals, column.missing, true, true);
        VELT_ASSERT(stored);
        created.append(id);
        // Resolve searches this list, so the column can be named by this problem and by later
        // ones.
        mDatasets.append(DataId(id));
    }
    // Announced once for the whole data set, after the values of its columns are stored.
    VELT_NewDatasetsCreated(created);
    // Entered at the end, so a data set that failed on the way does not count as imported.
    mImportedDataSets.insert(name);
    return true;
}

bool ProblemImportRun::ImportWeights(const ProblemDefinition& problem, MGeoVectorData& geography,
                                     QList<int>& weightSets)
{
    // operator[] adds an empty set for a geography met for the first time, and the reference lets
    // the insert below change the member itself.
    QSet<QString>& imported = mImportedWeights[geography.GetId()];
    for (const QString& token : problem.weightFiles) {
        if (imported.contains(token))
            continue;
        imported.insert(token);
        const QString path = ProblemFile::WeightFile(mFolder, token);
        if (path.isEmpty())
            return Warn(QObject::tr("The spatial weights file, %1, could not be found").arg(token));
        SpatialWeightsImport::Warning warning;
        if (!SpatialWeightsImport::Import(geography, path, token, mDialog.mTimeStamp, -1, warning))
            return Warn(warning.text);
        // The new set is found by its name, the token that was handed to Import; each set of the
        // geography with that name is added.
        for (int id : geography.GetSpatialWeightsIds())
            if (geography.GetSpatialWeightSet(id)->GetName() == token)
                weightSets.append(id);
    }
    return true;
}

bool ProblemImportRun::Resolve(const QString& name, MGeoVectorData& geography, const char* warning, int& id)
{
    // An empty name means the problem has no such variable, which succeeds with -1. A name without
    // a dataset warns, with the name put in for %1.
    id = -1;
    if (name.isEmpty())
        return true;
    id = ProblemFileImport::FindDatasetIdByName(mDatasets, geography, name);
    return id >= 0 || Warn(QObject::tr(warning).arg(name));
}

bool ProblemImportRun::ResolveAll(const QStringList& names, MGeoVectorData& geography, const char* warning,
                                  QList<int>& ids)
{
    for (const QString& name : names) {
        // A group shorter than line A says has names missing at the end of line B.
        if (name.isEmpty())
            continue;
        int id = -1;
        if (!Resolve(name, geography, warning, id))
            return false;
        // The ids keep the order of the names, but a blank leaves no gap: "A", blank, "B" gives
        // two ids.
        ids.append(id);
    }
    return true;
}
