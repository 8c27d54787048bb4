/*
 * Converts a vector dataset to another value type by creating a second dataset and filling it from
 * the first, which is kept. The new one takes over storage type, realization count, path and
 * static flag, and is announced only after its values and history text are in place. A refused
 * type, a failed creation or an unsuccessful conversion gives -1.
 */
#include "MVectorDataSource.h"

#include "VELT_Progress.h"
#include "velt_error.h"

#include <QDateTime>
#include <QLocale>

namespace {

// The word for the source's type in the new dataset's history, and whether the new type is one
// that type converts to; "Invalid dataset type" for a source of any other type.
const char* SourceKind(DataType from, DataType to, bool& allowed)
{
    // A type does not convert to itself: decimal to decimal leaves allowed false, and
    // ConvertDataset returns before creating anything.
    switch (from) {
    case DataTypeCode::Decimal: allowed = to == DataTypeCode::Integer || to == DataTypeCode::Text; return "decimal";
    case DataTypeCode::Integer: allowed = to == DataTypeCode::Decimal || to == DataTypeCode::Text; return "integer";
    case DataTypeCode::Text: allowed = to == DataTypeCode::Decimal || to == DataTypeCode::Integer; return "string";
    default: VELT_FAIL("Invalid dataset type");
    }
}

} // namespace

int MVectorDataSource::ConvertDataset(int datasetId, const QString& name, DataType newType, int decimals)
{
    const MVectorDataset* old = GetVectorDataset(datasetId);
    VELT_ASSERT_MSG(old, "Invalid dataset id");
    const QString when = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("d MMM yyyy hh:mm:ss"));
    VELT_Progress progress("Dataset conversion", "Creating new dataset...", "Cancel");
    bool allowed = false;
    const char* kind = SourceKind(old->GetDataType(), newType, allowed);
    if (!allowed)
        return -1;
    const int id =
        NewVectorDataset(name, newType, old->GetStorageType(), old->GetRealizationCount(), old->GetHierarchyPath());
    if (id < 0)
        return -1;
    MVectorDataset* made = GetVectorDataset(id);
    bool converted = false;
    // The new dataset is already stored when filling can throw, so it is removed before the
    // exception goes on; otherwise a partly filled dataset would stay in the source.
    try {
        made->SetStatic(old->IsStatic());
        converted = made->ConvertDataset(old, decimals);
    } catch (...) {
        RemoveDataset(DataId(id));
        throw;
    }
    if (!converted) {
        RemoveDataset(DataId(id));
        return -1;
    }
    AddToLongDescription(id, QStringLiteral("Converted from %1 dataset (\"%2\") on %3\n")
                                 .arg(QLatin1String(kind), old->GetDisplayName(), when));
    AnnounceNewDataset(DataId(id), true);
    return id;
}
