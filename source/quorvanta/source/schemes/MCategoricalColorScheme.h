#pragma once
// One colour per category, a set of discrete values.

#include "schemes/AttributeCategory.h"
#include "schemes/MColorScheme.h"

class MCategoricalColorScheme : public MColorScheme
{
public:
    MCategoricalColorScheme();
    MCategoricalColorScheme(const QList<AttributeCategory>& categories, const QString& name);

    void Save(QDataStream& stream) const override;
    void Restore(QDataStream& stream) override;
    QString WriteXml() const override;
    QList<LegendEntry> GetLegendEntries() const override;
    // False for a value that no category holds.
    bool GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brush,
                  int* pen) const override;

    virtual QList<AttributeCategory> GetCategories() const;
    virtual AttributeCategory GetCategory(int value) const;
    // The first category holding the value; a missing value or one without a category is an
    // internal error.
    virtual AttributeCategory GetCategory(const MDatum& value) const;
    virtual int GetCategoryCount() const;
    QString GetPaletteName() const { return mPaletteName; }

    // The XML kind of a category value: "Integer", "Decimal" or "String".
    static QString DatumKindText(const MDatum& value);

private:
    AttributeCategory CategoryHolding(const MDatum& value) const;

    QList<AttributeCategory> mCategories;
    QString mPaletteName;
};
