/*
 * Connects the scatterplot commands to their input dialog through a function pointer, and copies
 * the accepted dialog's answers into the caller's choice.
 */
#include "graphwindows/GraphDialogs.h"

#include "base/ProgramServices.h"
#include "graphwindows/ScatterPlotInputDlg.h"

void GraphDialogs::Install() { GraphRequests::scatterplotDialog = &GraphDialogs::RunScatterplotDialog; }

// After this the scatterplot commands that need the dialog fail their assertion until Install runs
// again.
void GraphDialogs::Uninstall() { GraphRequests::scatterplotDialog = nullptr; }

bool GraphDialogs::RunScatterplotDialog(const QMap<int, MGeoData*>& geographies, DataId first, DataId second,
                                        GraphRequests::ScatterplotChoice& choice)
{
    ProgramServices* program = ProgramServices::Instance();
    ScatterPlotInputDlg dialog(geographies, program ? program->DialogParent() : nullptr);
    dialog.SelectDatasets(first, second);
    // A cancelled dialog leaves the choice untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.geography = dialog.GetGeoData();
    choice.twoTimes = dialog.IsTwoTimes();
    // Only the fields of the chosen mode are filled, so a caller must test twoTimes before reading
    // the others.
    if (choice.twoTimes) {
        choice.firstTime = dialog.GetFirstTime();
        choice.secondTime = dialog.GetSecondTime();
        choice.timeDataset = dialog.GetTimeDataId();
    } else {
        dialog.GetColorScheme(choice.colors);
        dialog.GetSizeScheme(choice.sizes);
        choice.y = dialog.GetYDataId();
        choice.x = dialog.GetXDataId();
    }
    return true;
}
