#pragma once
// One point symbol per class of numeric values: the symbol field of each class.

#include "schemes/AttributeClass.h"
#include "schemes/MSymbolScheme.h"

class MClassifiedSymbolScheme : public MSymbolScheme
{
public:
    // Class type 3 (equal intervals).
    explicit MClassifiedSymbolScheme(const QList<AttributeClass>& classes = {});

    void Save(QDataStream& stream) const override;
    void Restore(QDataStream& stream) override;
    QList<QPair<QString, int>> GetLegendEntries() const override;
    bool GetValue(const VELT_ConstDataContainer& data, int index, int* symbol) const override;

    virtual AttributeClass GetInterval(int index) const;
    virtual QList<AttributeClass> GetIntervals() const;
    virtual int GetIntervalCount() const;
    virtual int GetClassType() const;
    virtual void SetClassType(int classType);

private:
    int mClassType = 3;
    QList<AttributeClass> mClasses;
};
