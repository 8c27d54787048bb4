// The geography writers: the shapefile and the File Geodatabase table, with their messages.

#include "geography/MGeoVectorData.h"

#include "ApplicationNames.h"
#include "VELT_Progress.h"
#include "base/ErrorReporting.h"
#include "base/ProgramServices.h"
#include "geography/GeodatabaseExport.h"
#include "geography/ShapefileExport.h"

#include <optional>

namespace {

void Log(const QString& text)
{
    // Without a services instance the text is dropped and the export carries on.
    if (ProgramServices* services = ProgramServices::Instance())
        services->AddToLog(text, true);
}

} // namespace

bool MGeoVectorData::ExportShapefile(const QString& missingCode, const QList<DataId>& datasets, const QString& fileName,
                                     qint64 start, qint64 end, const TimeStep& step, bool regularIncrements)
{
    // Stays false unless the writer reports Written, so leaving the command early counts as not
    // written.
    bool written = false;
    ErrorReporting::RunCommand(QStringLiteral("exporting the shapefile"), [&] {
        ShapefileExport exporter(*this, missingCode, datasets, fileName, start, end, step, regularIncrements);
        // Held in an optional so that the progress display can be ended before the exporter, whose
        // message and field names are still needed afterwards.
        std::optional<VELT_Progress> progress;
        progress.emplace("Export", "Exporting shapefile...", "Cancel");
        const ShapefileExport::Outcome outcome = exporter.Write();
        // Ends the progress display before a warning box can open.
        progress.reset();
        // Failed alone brings up a box here; any other outcome short of Written just returns
        // false.
        if (outcome == ShapefileExport::Failed)
            ProgramServices::warningBox(applicationName, exporter.Message());
        written = outcome == ShapefileExport::Written;
        // The log line is HTML, so the path and names are escaped. Passing both to one arg call
        // fills the places in a single pass, so a file name containing "%2" is not itself
        // replaced.
        if (written && !exporter.FieldNames().isEmpty())
            Log(QStringLiteral("Fields of %1: %2")
                    .arg(fileName.toHtmlEscaped(), exporter.FieldNames().join(QStringLiteral(", ")).toHtmlEscaped()));
    });
    return written;
}

// Takes the same steps as ExportShapefile, with a folder as the target and the outcome reduced
// straight to written or not.
bool MGeoVectorData::ExportGeodatabase(const QString& missingCode, const QList<DataId>& datasets, const QString& folder,
                                       qint64 start, qint64 end, const TimeStep& step, bool regularIncrements)
{
    bool written = false;
    ErrorReporting::RunCommand(QStringLiteral("exporting the geodatabase"), [&] {
        GeodatabaseExport exporter(*this, missingCode, datasets, folder, start, end, step, regularIncrements);
        std::optional<VELT_Progress> progress;
        progress.emplace("Export", "Exporting geodatabase...", "Cancel");
        written = exporter.Write() == GeodatabaseExport::Written;
        // The display goes before logging, while the exporter lives on to supply its field names.
        progress.reset();
        if (written && !exporter.FieldNames().isEmpty())
            Log(QStringLiteral("Fields of %1: %2")
                    .arg(folder.toHtmlEscaped(), exporter.FieldNames().join(QStringLiteral(", ")).toHtmlEscaped()));
    });
    return written;
}
