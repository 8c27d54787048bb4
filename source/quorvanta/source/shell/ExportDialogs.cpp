/*
 * Fills the two dialog hooks of the export commands with functions that run the real dialogs
 * modally and copy the user's choices into the caller's output arguments. Only an empty hook is
 * filled, so calling this again changes nothing.
 */
#include "shell/ExportDialogs.h"

#include "dialogs/ExportDatasetDlg.h"
#include "dialogs/ExportGeographyDlg.h"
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
            // Written only on success; after a cancelled dialog or a failed write the caller's
            // file name keeps its old value.
            fileName = dialog.mFileName;
            return true;
        };
    // Unlike the dataset hook, this one does not ask whether a file was written; it only reports
    // what was chosen.
    if (!ExportCommands::geographyDialog)
        ExportCommands::geographyDialog = [](const QMap<int, MGeoVectorData*>& geographies, MGeoVectorData* preselected,
                                             const QString& folder, QWidget* parent,
                                             ExportCommands::GeographyChoices& choices) {
            ExportGeographyDlg dialog(geographies, preselected, parent);
            dialog.mStartFolder = folder;
            if (dialog.exec() != QDialog::Accepted)
                return false;
            // The choices are copied out while the dialog still exists, as it is destroyed on
            // return. A cancelled dialog leaves them all untouched.
            choices.geography = dialog.GetGeography();
            choices.format = dialog.mFormat;
            choices.missingValueCode = dialog.mMissingValueCode;
            choices.datasets = dialog.mDatasetIds;
            choices.path = dialog.mFileName;
            choices.startTime = dialog.mStartTime;
            choices.endTime = dialog.mEndTime;
            choices.timeStep = dialog.mTimeStep;
            choices.regularIncrements = dialog.mSaveAtRegularIncrements;
            return true;
        };
}
