#pragma once
// One size for every object.

#include "schemes/MSizeScheme.h"

class MSingleSizeScheme : public MSizeScheme
{
public:
    explicit MSingleSizeScheme(int size);

    void Save(QDataStream& stream) const override;
    void Restore(QDataStream& stream) override;
    QList<QPair<QString, int>> GetLegendEntries() const override;
    // False only for an object whose value is missing in a bound dataset.
    bool GetValue(const VELT_ConstDataContainer& data, int index, int* size) const override;
    int GetMaximumValue() const override;

    virtual int GetSize() const;
    virtual void SetSize(int size);
    virtual QString GetLabel() const;
    virtual void SetLabel(const QString& label);

private:
    int mSize;
    QString mLabel;
};
