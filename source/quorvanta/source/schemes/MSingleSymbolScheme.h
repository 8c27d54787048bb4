#pragma once
// One point symbol for every object.

#include "schemes/MSymbolScheme.h"

class MSingleSymbolScheme : public MSymbolScheme
{
public:
    explicit MSingleSymbolScheme(int symbol);

    void Save(QDataStream& stream) const override;
    void Restore(QDataStream& stream) override;
    QList<QPair<QString, int>> GetLegendEntries() const override;
    // False only for an object whose value is missing in a bound dataset.
    bool GetValue(const VELT_ConstDataContainer& data, int index, int* symbol) const override;

    virtual int GetSymbol() const;
    virtual void SetSymbol(int symbol);
    virtual QString GetLabel() const;
    virtual void SetLabel(const QString& label);

private:
    int mSymbol;
    QString mLabel;
};
