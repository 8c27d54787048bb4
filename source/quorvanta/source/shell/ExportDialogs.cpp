#include "shell/ExportDialogs.h"

#include "dialogs/ExportDatasetDlg.h"
#include "exporters/ExportCommands.h"

void ExportDialogs::InstallMissing()
{
    if (!ExportCommands::datasetDialog)
        ExportCommands::datasetDialog = [](const QMap<int, MGeoData*>& geographies, MGeoData* preselected,
                                           const QString& folder, QWidget* parent, QString& fileName) {
            ExportDatasetDlg dialog(geographies, preselected, parent);
            dialog.mStartFolder = folder;
            // A file the writer could not make leaves the last folder where it was.
            if (dialog.exec() != QDialog::Accepted || !dialog.Written())
                return false;
            fileName = dialog.mFileName;
            return true;
        };
}
