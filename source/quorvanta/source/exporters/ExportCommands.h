#pragma once
// The two commands that take data out of the project: a vector geography with chosen datasets as
// a shapefile or as a File Geodatabase table, and datasets as dBASE, CSV or GEO-EAS text files.
// The dialogs that collect the choices, and the geography writers, are installed here by the parts
// of the program that provide them. Until a command's dialog (and, for geographies, both writers)
// are installed the command has nothing to run and the actions that lead to it stay disabled.

#include "DataId.h"
#include "TimeAPI.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class MGeoData;
class MGeoVectorData;
class QWidget;

class ExportCommands
{
public:
    // What the geography export dialog hands to the writer.
    struct GeographyChoices
    {
        MGeoVectorData* geography = nullptr;
        // "Shapefile" or "Geodatabase".
        QString format;
        // Offered for shapefiles only ("-9999" unless changed); a geodatabase writer gets it as it is.
        QString missingValueCode;
        QList<DataId> datasets;
        // The ".shp" file or the ".gdb" folder.
        QString path;
        qint64 startTime = 0;
        qint64 endTime = 0;
        TimeStep timeStep;
        bool regularIncrements = false;
    };

    // Runs the geography export dialog over the vector geographies, the given one selected and the
    // file choosers starting in the folder; true, with the choices, when the user accepted it.
    using GeographyDialog =
        std::function<bool(const QMap<int, MGeoVectorData*>& geographies, MGeoVectorData* preselected,
                           const QString& folder, QWidget* parent, GeographyChoices& choices)>;
    // Writes the geography; reports its own problems and progress.
    using GeographyWriter = std::function<void(const GeographyChoices& choices)>;
    // Runs the dataset export dialog, which writes the file itself when accepted; true, with the
    // file's name, then.
    using DatasetDialog = std::function<bool(const QMap<int, MGeoData*>& geographies, MGeoData* preselected,
                                             const QString& folder, QWidget* parent, QString& fileName)>;

    static GeographyDialog geographyDialog;
    static GeographyWriter shapefileWriter;
    static GeographyWriter geodatabaseWriter;
    static DatasetDialog datasetDialog;

    static bool GeographyExportAvailable();
    static bool DatasetExportAvailable();

    // The command "exporting the shapefile": a project without a vector geography is an internal
    // error. The dialog starts in a folder the user works in (WorkFolders::ForSaving of the
    // project's path, empty while it is untitled). An accepted dialog moves the last folder to the
    // chosen path's folder and calls the writer of the chosen format.
    static void ExportGeography(const QMap<int, MGeoVectorData*>& geographies, MGeoVectorData* preselected,
                                QWidget* parent, const QString& projectPath);
    // The command "exporting the datasets": an accepted dialog moves the last folder to the
    // written file's folder.
    static void ExportDatasets(const QMap<int, MGeoData*>& geographies, MGeoData* preselected, QWidget* parent);

    static const char* const shapefileFormat;
};
