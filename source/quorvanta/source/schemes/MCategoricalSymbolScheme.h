#pragma once
// One point symbol per category of discrete values: the symbol field of each category.

#include "schemes/AttributeCategory.h"
#include "schemes/MSymbolScheme.h"

class MCategoricalSymbolScheme : public MSymbolScheme
{
public:
    explicit MCategoricalSymbolScheme(const QList<AttributeCategory>& categories = {});

    void Save(QDataStream& stream) const override;
    void Restore(QDataStream& stream) override;
    QList<QPair<QString, int>> GetLegendEntries() const override;
    // False for a value that no category holds.
    bool GetValue(const VELT_ConstDataContainer& data, int index, int* symbol) const override;

    virtual QList<AttributeCategory> GetCategories() const;
    virtual void AddCategory(const AttributeCategory& category);
    virtual AttributeCategory GetCategory(const MDatum& value) const;
    virtual int GetCategoryCount() const;

private:
    QList<AttributeCategory> mCategories;
};
