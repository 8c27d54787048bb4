#pragma once
// One run of the problem-file import once its dialog was accepted: the geography for the data (the
// shapefile's, a provisional one for all problems, or one per problem), each data set's columns as
// datasets, each weight file as a weight set, and every problem handed to the Regression
// plug-in, under the progress dialog. The first failure is told to the user and ends the run;
// what was imported stays, unless the user cancelled: then the project is left as it was.

#include "DataId.h"
#include "PluginEntryPoints.h"
#include "shell/ProjectRestorePoint.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class Controller;
class ImportProblemFileDlg;
class MGeoVectorData;
struct ProblemDefinition;

class ProblemImportRun
{
public:
    using ImportFunction = EntryPoint::ImportQuorvantaProblem;

    ProblemImportRun(Controller& controller, const ImportProblemFileDlg& dialog, ImportFunction import);

    // False once a warning ended the run.
    bool Run();

private:
    bool CommonGeography(MGeoVectorData*& geography);
    bool ImportProblem(int index, const ProblemDefinition& problem, MGeoVectorData* common);
    bool ImportDataSet(const QString& dataFile, const QString& name, MGeoVectorData& geography);
    bool ImportWeights(const ProblemDefinition& problem, MGeoVectorData& geography, QList<int>& weightSets);
    // The dataset of the name among those imported in this run; false with the warning given.
    bool Resolve(const QString& name, MGeoVectorData& geography, const char* warning, int& id);
    bool ResolveAll(const QStringList& names, MGeoVectorData& geography, const char* warning, QList<int>& ids);
    // Shows the warning and logs the failure with the problem file's name; false.
    bool Warn(const QString& text) const;
    // Takes back what the run did and tells the user; false.
    bool Cancelled();

    Controller& mController;
    const ImportProblemFileDlg& mDialog;
    ImportFunction mImport;
    QString mFolder;
    QList<DataId> mDatasets;
    QSet<QString> mImportedDataSets;
    QMap<int, QSet<QString>> mImportedWeights;
    ProjectRestorePoint mBefore;
};
