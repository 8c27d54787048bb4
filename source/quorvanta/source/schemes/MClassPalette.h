#pragma once
// A colour ramp of a fixed number of class items, interpolated between a few key items.

#include "schemes/MPalette.h"

class MClassPalette : public MPalette
{
public:
    MClassPalette(const QString& name, const PaletteItem& start, const PaletteItem& end, bool interpolatePatterns);
    MClassPalette(const QString& name, const PaletteItem& item1, const PaletteItem& item2, const PaletteItem& item3);
    MClassPalette(const QList<QColor>& colors, const QString& name);

    bool Save(QDataStream& stream) const override;
    bool Restore(QDataStream& stream) override;

    virtual void SetClassCount(int n);
    virtual QList<PaletteItem> GetKeyItems() const;
    virtual void SetKeyItems(const QList<PaletteItem>& items);
    virtual void BuildItems();
    // The items of classes 0 .. class count - 1.
    QList<PaletteItem> GetPaletteItems() const;
    int GetClassCount() const { return classCount; }
    bool GetInterpolatePatterns() const { return interpolatePatterns; }

    // n items from the start colour to the end colour, solid, patterns not interpolated.
    static QList<PaletteItem> InterpolatePaletteItems(const QColor& start, const QColor& end, int n);
    // n items from start to end; the fill patterns interpolated too when asked.
    static QList<PaletteItem> InterpolateItems(const PaletteItem& start, const PaletteItem& end, int n, bool patterns);
    // The dense pattern (1 .. 8) a fraction f of the way between two dense patterns.
    static int InterpolateBrushPattern(int minimumPattern, int maximumPattern, double f);

private:
    int classCount;
    bool interpolatePatterns;
    QList<PaletteItem> keyItems;
};
