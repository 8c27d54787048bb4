/*
 * Runs the two export commands inside ErrorReporting::RunCommand: an installed dialog asks the
 * user, the last folder follows the accepted path, and for a geography a writer then does the
 * output. The dialogs and writers are static function objects. The writers start out forwarding to
 * the geography's own export methods, while both dialogs start empty, so a command does nothing
 * until its dialog is set.
 */
#include "exporters/ExportCommands.h"

#include "base/ErrorReporting.h"
#include "base/ProcessValues.h"
#include "base/WorkFolders.h"
#include "geography/MGeoVectorData.h"
#include "velt_error.h"

#include <QCoreApplication>
#include <QFileInfo>

ExportCommands::GeographyDialog ExportCommands::geographyDialog;
ExportCommands::GeographyWriter ExportCommands::shapefileWriter = [](const GeographyChoices& choices) {
    choices.geography->ExportShapefile(choices.missingValueCode, choices.datasets, choices.path, choices.startTime,
                                       choices.endTime, choices.timeStep, choices.regularIncrements);
};
ExportCommands::GeographyWriter ExportCommands::geodatabaseWriter = [](const GeographyChoices& choices) {
    choices.geography->ExportGeodatabase(choices.missingValueCode, choices.datasets, choices.path, choices.startTime,
                                         choices.endTime, choices.timeStep, choices.regularIncrements);
};
ExportCommands::DatasetDialog ExportCommands::datasetDialog;

const char* const ExportCommands::shapefileFormat = "Shapefile";

namespace {

QString Text(const char* text) { return QCoreApplication::translate("ExportCommands", text); }

} // namespace

// An empty std::function converts to false, so clearing one writer turns the command off for both
// formats.
bool ExportCommands::GeographyExportAvailable() { return geographyDialog && shapefileWriter && geodatabaseWriter; }

bool ExportCommands::DatasetExportAvailable() { return bool(datasetDialog); }

void ExportCommands::ExportGeography(const QMap<int, MGeoVectorData*>& geographies, MGeoVectorData* preselected,
                                     QWidget* parent, const QString& projectPath)
{
    ErrorReporting::RunCommand(Text("exporting the shapefile"), [&] {
        // Checked before availability, so an empty map is an error even when no dialog is
        // installed.
        VELT_ASSERT(!geographies.isEmpty());
        if (!GeographyExportAvailable())
            return;
        GeographyChoices choices;
        if (!geographyDialog(geographies, preselected, WorkFolders::ForSaving(projectPath), parent, choices))
            return;
        // Set before the writer runs, so the folder is kept even if writing fails:
        // /data/out/roads.shp gives /data/out.
        ProcessValues::lastFolder = QFileInfo(choices.path).absolutePath();
        VELT_ASSERT(choices.geography);
        // Any format other than "Shapefile" goes to the geodatabase writer.
        if (choices.format == QLatin1String(shapefileFormat))
            shapefileWriter(choices);
        else
            geodatabaseWriter(choices);
    });
}

void ExportCommands::ExportDatasets(const QMap<int, MGeoData*>& geographies, MGeoData* preselected, QWidget* parent)
{
    ErrorReporting::RunCommand(Text("exporting the datasets"), [&] {
        QString fileName;
        // The availability test must come first, because calling an empty std::function throws.
        if (DatasetExportAvailable()
            && datasetDialog(geographies, preselected, ProcessValues::lastFolder, parent, fileName))
            ProcessValues::lastFolder = QFileInfo(fileName).absolutePath();
    });
}
