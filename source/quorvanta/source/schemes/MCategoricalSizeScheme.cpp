/*
 * Gives an object a size by finding the category that holds its value and taking that category's
 * size field. One category list backs the whole scheme: NumberSchemeRules does the lookups, the
 * legend and the maximum on it, told by a member pointer which field to use, and SchemeRecords
 * moves it to and from a stream. Restore replaces the list, while AddCategory extends it.
 */
#include "schemes/MCategoricalSizeScheme.h"

#include "VersionNumbers.h"
#include "schemes/NumberSchemeRules.h"
#include "schemes/SchemeRecords.h"

#include <QDataStream>

MCategoricalSizeScheme::MCategoricalSizeScheme(const QList<AttributeCategory>& categories)
    : MSizeScheme(Categorical), mCategories(categories)
{
}

void MCategoricalSizeScheme::Save(QDataStream& stream) const { SchemeRecords::WriteCategories(stream, mCategories); }

// loadingVersionNumber must already hold the version of the data being read: 180000 selects
// ReadCategories, 179999 still selects ReadOldCategories.
void MCategoricalSizeScheme::Restore(QDataStream& stream)
{
    mCategories = loadingVersionNumber > 179999 ? SchemeRecords::ReadCategories(stream)
                                                : SchemeRecords::ReadOldCategories(stream, SchemeRecords::SizeNumber);
}

QList<QPair<QString, int>> MCategoricalSizeScheme::GetLegendEntries() const
{
    return NumberSchemeRules::Legend(mCategories, &AttributeCategory::size);
}

bool MCategoricalSizeScheme::GetValue(const VELT_ConstDataContainer& data, int index, int* size) const
{
    return NumberSchemeRules::CategoryNumber(mCategories, &AttributeCategory::size, data, index, size);
}

int MCategoricalSizeScheme::GetMaximumValue() const
{
    return NumberSchemeRules::Maximum(mCategories, &AttributeCategory::size);
}

QList<AttributeCategory> MCategoricalSizeScheme::GetCategories() const { return mCategories; }

// Appends without checking whether an earlier category already holds the same value.
void MCategoricalSizeScheme::AddCategory(const AttributeCategory& category) { mCategories.append(category); }

AttributeCategory MCategoricalSizeScheme::GetCategory(const MDatum& value) const
{
    return NumberSchemeRules::CategoryHolding(mCategories, value);
}

int MCategoricalSizeScheme::GetCategoryCount() const { return mCategories.size(); }
