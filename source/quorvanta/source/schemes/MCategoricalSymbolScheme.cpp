/*
 * Gives an object a point symbol by finding the category that holds its value and taking that
 * category's symbol field. The rules are shared through NumberSchemeRules, which receives the
 * category list and a pointer to the symbol member, so this class keeps just the list and its
 * stream format.
 */
#include "schemes/MCategoricalSymbolScheme.h"

#include "VersionNumbers.h"
#include "schemes/NumberSchemeRules.h"
#include "schemes/SchemeRecords.h"

#include <QDataStream>

MCategoricalSymbolScheme::MCategoricalSymbolScheme(const QList<AttributeCategory>& categories)
    : MSymbolScheme(Categorical), mCategories(categories)
{
}

void MCategoricalSymbolScheme::Save(QDataStream& stream) const { SchemeRecords::WriteCategories(stream, mCategories); }

// Replaces the whole list. Data of version 179999 or below goes through ReadOldCategories, which
// needs SymbolNumber to be passed here; later data is read by the counterpart of the
// WriteCategories call in Save.
void MCategoricalSymbolScheme::Restore(QDataStream& stream)
{
    mCategories = loadingVersionNumber > 179999 ? SchemeRecords::ReadCategories(stream)
                                                : SchemeRecords::ReadOldCategories(stream, SchemeRecords::SymbolNumber);
}

QList<QPair<QString, int>> MCategoricalSymbolScheme::GetLegendEntries() const
{
    return NumberSchemeRules::Legend(mCategories, &AttributeCategory::symbol);
}

bool MCategoricalSymbolScheme::GetValue(const VELT_ConstDataContainer& data, int index, int* symbol) const
{
    return NumberSchemeRules::CategoryNumber(mCategories, &AttributeCategory::symbol, data, index, symbol);
}

// Returned by value, so changing the result does not change the scheme; use AddCategory for that.
QList<AttributeCategory> MCategoricalSymbolScheme::GetCategories() const { return mCategories; }

void MCategoricalSymbolScheme::AddCategory(const AttributeCategory& category) { mCategories.append(category); }

AttributeCategory MCategoricalSymbolScheme::GetCategory(const MDatum& value) const
{
    return NumberSchemeRules::CategoryHolding(mCategories, value);
}

int MCategoricalSymbolScheme::GetCategoryCount() const { return mCategories.size(); }
