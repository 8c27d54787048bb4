/*
 * Returns the same stored symbol number for each object that has a value. Symbol and label go to
 * the stream in that order, and Restore must read them likewise.
 */
#include "schemes/MSingleSymbolScheme.h"

#include "schemes/SchemeValues.h"

#include <QDataStream>

MSingleSymbolScheme::MSingleSymbolScheme(int symbol)
    : MSymbolScheme(Single), mSymbol(symbol),
      mLabel(QStringLiteral("Single size")) // the single size scheme's text as well
{
}

void MSingleSymbolScheme::Save(QDataStream& stream) const { stream << qint32(mSymbol) << mLabel; }

void MSingleSymbolScheme::Restore(QDataStream& stream)
{
    qint32 symbol = mSymbol;
    stream >> symbol >> mLabel;
    mSymbol = symbol;
}

QList<QPair<QString, int>> MSingleSymbolScheme::GetLegendEntries() const { return { qMakePair(mLabel, mSymbol) }; }

bool MSingleSymbolScheme::GetValue(const VELT_ConstDataContainer& data, int index, int* symbol) const
{
    // For a missing value the output stays as it was, so the result must be checked before the
    // symbol is used.
    if (SchemeValues::IsMissing(data, index))
        return false;
    *symbol = mSymbol;
    return true;
}

int MSingleSymbolScheme::GetSymbol() const { return mSymbol; }

void MSingleSymbolScheme::SetSymbol(int symbol) { mSymbol = symbol; }

QString MSingleSymbolScheme::GetLabel() const { return mLabel; }

void MSingleSymbolScheme::SetLabel(const QString& label) { mLabel = label; }
