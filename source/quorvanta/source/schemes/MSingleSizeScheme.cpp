/*
 * Returns the same stored size whatever the value is; the data serves only to detect a missing
 * one. Size and label are saved and restored in that order.
 */
#include "schemes/MSingleSizeScheme.h"

#include "schemes/SchemeValues.h"

#include <QDataStream>

MSingleSizeScheme::MSingleSizeScheme(int size) : MSizeScheme(Single), mSize(size), mLabel(QStringLiteral("Single size"))
{
}

void MSingleSizeScheme::Save(QDataStream& stream) const { stream << qint32(mSize) << mLabel; }

void MSingleSizeScheme::Restore(QDataStream& stream)
{
    qint32 size = mSize;
    stream >> size >> mLabel;
    mSize = size;
}

QList<QPair<QString, int>> MSingleSizeScheme::GetLegendEntries() const { return { qMakePair(mLabel, mSize) }; }

bool MSingleSizeScheme::GetValue(const VELT_ConstDataContainer& data, int index, int* size) const
{
    // The output is left untouched for a missing value, so callers must check the result before
    // using the size.
    if (SchemeValues::IsMissing(data, index))
        return false;
    *size = mSize;
    return true;
}

int MSingleSizeScheme::GetMaximumValue() const { return mSize; }

int MSingleSizeScheme::GetSize() const { return mSize; }

void MSingleSizeScheme::SetSize(int size) { mSize = size; }

QString MSingleSizeScheme::GetLabel() const { return mLabel; }

void MSingleSizeScheme::SetLabel(const QString& label) { mLabel = label; }
