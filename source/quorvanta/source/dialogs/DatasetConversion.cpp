/*
 * Asks for the name and type of a converted copy of a dataset and has the data source make it. Run
 * handles the dialog and reports failures, while Convert only forwards to the source, so a caller
 * that has the values already can skip the dialog and must deal with errors itself.
 */
#include "dialogs/DatasetConversion.h"

#include "base/ErrorReporting.h"
#include "dialogs/ConvertDataSetDlg.h"

#include <MVectorDataSource.h>
#include <velt_error.h>

#include <QLineEdit>

void DatasetConversion::Run(MVectorDataSource& source, DataId id)
{
    try {
        ConvertDataSetDlg dialog;
        int type = 0;
        VELT_ASSERT_MSG(source.GetDataType(id, type), "Invalid dataset id");
        dialog.SetDataType(type);
        // The field is looked up by object name, so it must stay "mNameEdit" in the dialog; "Rain"
        // is proposed as "Rain_2".
        auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("mNameEdit"));
        nameEdit->setText(source.GetDisplayName(id) + QStringLiteral("_2"));
        nameEdit->selectAll();
        if (dialog.exec() != QDialog::Accepted)
            return;
        Convert(source, id, dialog.GetNewDatasetName(), dialog.GetNewDataType(), dialog.GetDecimalPlaces());
    } catch (const velt_error& error) {
        ErrorReporting::ShowExceptionDialog(error,
                                            ErrorReporting::CommandFailureText(QStringLiteral("creating the dataset")));
    } catch (...) {
        ErrorReporting::ShowApplicationErrorBox(
            ErrorReporting::CommandFailureText(QStringLiteral("creating the dataset")));
    }
}

int DatasetConversion::Convert(MVectorDataSource& source, int datasetId, const QString& name, int newType, int decimals)
{
    return source.ConvertDataset(datasetId, name, newType, decimals);
}
