/*
 * Declares a scheme that finds the class holding a number and returns that class's look, either
 * from an object's data or from a bare value.
 */
#pragma once
// One colour per class of numeric values.

#include "schemes/AttributeClass.h"
#include "schemes/MColorScheme.h"

class MClassifiedColorScheme : public MColorScheme
{
public:
    // Has no intervals, and the palette name Custom, until Restore fills it.
    MClassifiedColorScheme();
    // Class type 3 (equal intervals).
    MClassifiedColorScheme(const QString& name, const QList<AttributeClass>& intervals);

    void Save(QDataStream& stream) const override;
    void Restore(QDataStream& stream) override;
    QString WriteXml() const override;
    QList<LegendEntry> GetLegendEntries() const override;
    bool GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brush,
                  int* pen) const override;

    // Returns false, with the outputs untouched, for a value that is not finite or lies in no
    // class.
    virtual bool GetColorForValue(double value, QColor* color, int* brush, int* pen) const;
    virtual AttributeClass GetInterval(int i) const;
    virtual QList<AttributeClass> GetIntervals() const;
    virtual int GetIntervalCount() const;
    virtual int GetClassType() const;
    virtual void SetClassType(int classType);
    QString GetPaletteName() const { return mPaletteName; }

private:
    // Kept next to the intervals, not derived from them; the two can be set independently.
    int mClassType = 3;
    QList<AttributeClass> mIntervals;
    QString mPaletteName;
};
