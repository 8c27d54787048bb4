#include "dialogs/DatasetConversion.h"

#include "base/ErrorReporting.h"
#include "dialogs/ConvertDataSetDlg.h"

#include <MVectorDataSource.h>
#include <VELT_Progress.h>
#include <velt_error.h>

#include <QDateTime>
#include <QLineEdit>
#include <QLocale>

namespace {
const char* SourceKind(int type)
{
    switch (type) {
    case DataTypeCode::Decimal: return "decimal";
    case DataTypeCode::Integer: return "integer";
    default: return "string";
    }
}
} // namespace

void DatasetConversion::Run(MVectorDataSource& source, DataId id)
{
    try {
        ConvertDataSetDlg dialog;
        int type = 0;
        VELT_ASSERT_MSG(source.GetDataType(id, type), "Invalid dataset id");
        dialog.SetDataType(type);
        auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("mNameEdit"));
        nameEdit->setText(source.GetDisplayName(id) + QStringLiteral("_2"));
        nameEdit->selectAll();
        if (dialog.exec() != QDialog::Accepted)
            return;
        Convert(source, id, dialog.GetNewDatasetName(), dialog.GetNewDataType(), dialog.GetDecimalPlaces());
    } catch (const velt_error& error) {
        ErrorReporting::ShowExceptionDialog(error, ErrorReporting::CommandFailureText(QStringLiteral("creating the dataset")));
    } catch (...) {
        ErrorReporting::ShowApplicationErrorBox(ErrorReporting::CommandFailureText(QStringLiteral("creating the dataset")));
    }
}

int DatasetConversion::Convert(MVectorDataSource& source, int datasetId, const QString& name, int newType, int decimals)
{
    const MVectorDataset* old = source.GetVectorDataset(datasetId);
    VELT_ASSERT_MSG(old, "Invalid dataset id");
    VELT_ASSERT_MSG(newType == DataTypeCode::Decimal || newType == DataTypeCode::Integer || newType == DataTypeCode::Text,
                    "Invalid data type");
    VELT_Progress progress("Dataset conversion", "Creating new dataset...", "Cancel");
    const int id = source.NewVectorDataset(name, newType, old->GetStorageType(), old->GetRealizationCount(),
                                           old->GetHierarchyPath());
    VELT_ASSERT_MSG(id >= 0, "No dataset id left");
    MVectorDataset* made = source.GetVectorDataset(id);
    made->SetStatic(old->IsStatic());
    bool converted = false;
    try {
        converted = made->ConvertDataset(old, decimals);
    } catch (...) {
        source.RemoveDataset(DataId(id));
        throw;
    }
    if (!converted) {
        source.RemoveDataset(DataId(id));
        return -1;
    }
    const QString when = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("d MMM yyyy hh:mm:ss"));
    source.AddToLongDescription(id, QStringLiteral("Converted from %1 dataset (\"%2\") on %3\n")
                                        .arg(QLatin1String(SourceKind(old->GetDataType())), old->GetDisplayName(), when));
    source.AnnounceNewDataset(DataId(id), true);
    return id;
}
