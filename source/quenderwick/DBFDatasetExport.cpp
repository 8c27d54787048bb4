#include "DBFDatasetExport.h"

#include "DataSetStats.h"
#include "ExportFailureNotice.h"
#include "ExportTimeColumns.h"
#include "KRNumberText.h"
#include "MVectorDataset.h"
#include "VELT_Progress.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Field = DBFExportTable::FieldType;
// Widths of the object index and of the time columns of dates and times of day.
const int indexWidth = 11;
// A signed 64-bit plain-number time needs up to 20 characters.
const int wideTimeWidth = 20;
// Decimal datasets printed wider than this are written as text: the shortest text that reads back
// to the value, which takes at most 24 characters (sign, 17 digits, point and a 3-digit exponent).
const int widestNumber = 25;
const int decimalTextWidth = 24;
const int widestText = 255;

int PrintedWidth(double value, int decimals) { return int(QByteArray::number(value, 'f', decimals).size()); }

// The print width alone can leave out the sign and the leading zero of values below 1; the
// longest value with fixed decimals is the smallest or the largest.
int ValueWidth(const MVectorDataset& dataset, int realization, int decimals)
{
    DataSetStats stats;
    if (!dataset.GetGlobalDataSetStats(realization, stats) || stats.minimum.IsMissing() || stats.maximum.IsMissing())
        return 0;
    return std::max(PrintedWidth(stats.minimum.toDouble(), decimals), PrintedWidth(stats.maximum.toDouble(), decimals));
}
} // namespace

DBFDatasetExport::DBFDatasetExport(const QString& fileName, const QString& missingText)
    : mTable(fileName), mCode(missingText)
{
}

bool DBFDatasetExport::AddFields(const DatasetExportRows& rows)
{
    const int timeWidth = ExportTimeColumns::IsWide(rows.Format()) ? wideTimeWidth : indexWidth;
    if (!mTable.AddField(QStringLiteral("ObjectId"), Field::Integer, indexWidth, 0))
        return false;
    for (const QString& name : ExportTimeColumns::Names(rows.Format())) {
        if (!mTable.AddField(name, Field::Integer, timeWidth, 0))
            return false;
    }
    for (int j = 0; j < rows.Datasets().size(); ++j) {
        const MVectorDataset* dataset = rows.Datasets()[j];
        int width = 0;
        int decimals = 0;
        dataset->GetDataWidths(width, decimals);
        const QString name = dataset->GetDisplayName().replace(QLatin1Char(' '), QLatin1Char('_'));
        bool added = false;
        switch (dataset->GetDataType()) {
        case DataTypeCode::Text:
            mColumns.append(Column::Text);
            width = std::max({ width, mCode.length, rows.LongestText(j), 1 });
            added = mTable.AddField(name, Field::Text, std::min(width, widestText), 0);
            break;
        case DataTypeCode::Integer:
            // Wide enough for the missing code as well as for the values.
            mColumns.append(Column::Integer);
            added = mTable.AddField(name, Field::Integer, std::max({ width, mCode.length, 1 }), 0);
            break;
        default:
            if (width <= widestNumber) {
                mColumns.append(Column::Decimal);
                width =
                    std::max({ width, DBFMissingCode::DigitBudget(mCode.decimal), PrintedWidth(mCode.decimal, decimals),
                               ValueWidth(*dataset, rows.Realization(), decimals) });
                added = mTable.AddField(name, Field::Decimal, width, decimals);
            } else {
                mColumns.append(Column::DecimalAsText);
                added = mTable.AddField(name, Field::Text, std::max(decimalTextWidth, mCode.length), 0);
            }
        }
        if (!added)
            return false;
    }
    return true;
}

bool DBFDatasetExport::WriteRecord(const DatasetExportRows::Row& row)
{
    mTable.BeginRecord();
    int field = 0;
    bool written = mTable.SetInteger(field++, row.object);
    for (qint64 t : row.times)
        written = written && mTable.SetInteger(field++, t);
    for (int j = 0; written && j < row.values.size(); ++j, ++field) {
        const VELT_ConstDataContainer& values = row.values[j];
        const int i = row.object;
        const bool missing = values.isMissing(i);
        switch (mColumns[j]) {
        case Column::Text: written = mTable.SetString(field, missing ? mCode.text : values.strvalue(i)); break;
        case Column::Integer:
            if (missing)
                written = mTable.SetInteger(field, mCode.integer);
            else if (values.isUnsignedIntegerData())
                written = values.uintvalue(i) <= quint64(std::numeric_limits<qint64>::max())
                          && mTable.SetInteger(field, qint64(values.uintvalue(i)));
            else
                written = mTable.SetInteger(field, values.intvalue(i));
            break;
        case Column::Decimal: written = mTable.SetDouble(field, missing ? mCode.decimal : values.value(i)); break;
        case Column::DecimalAsText:
            written = mTable.SetString(field, missing ? mCode.text : KRNumberText::FormatQ(values.value(i)));
            break;
        }
    }
    return written && mTable.WriteRecord();
}

bool DBFDatasetExport::Write(DatasetExportRows& rows)
{
    rows.GatherStamps(false);
    if (!mTable.Create() || !AddFields(rows)) {
        ExportFailureNotice::FileNotCreated();
        return false;
    }
    DatasetExportRows::Outcome outcome = DatasetExportRows::Failed;
    {
        VELT_Progress progress("Export", "Exporting datasets...", "Cancel");
        outcome = rows.WriteRows([this](const DatasetExportRows::Row& row) { return WriteRecord(row); });
    }
    if (outcome == DatasetExportRows::Done && mTable.Commit())
        return true;
    // A cancel is the user's own doing: only a failure is said.
    if (outcome != DatasetExportRows::Cancelled)
        ExportFailureNotice::FileNotCreated();
    return false;
}
