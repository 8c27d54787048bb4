#pragma once
// Hands out palette items for class indexes and data values: items it holds as they are, missing
// ones generated from the palette's type and remembered, so an index keeps its colour.
// Types: 0 random colours, 1 bright qualitative colours, 2 pastel qualitative colours, 3 black
// fill patterns.

#include "MDatum.h"
#include "schemes/PaletteItem.h"

#include <QList>
#include <QMap>
#include <QString>

class QDataStream;

class MPalette
{
public:
    MPalette(const QString& name, int type);
    virtual ~MPalette();

    virtual bool Save(QDataStream& stream) const;
    virtual bool Restore(QDataStream& stream);
    virtual void InitializeItems(int type);
    virtual PaletteItem GetPaletteItem(int index);
    virtual PaletteItem GetPaletteItem(const MDatum& value, int index);
    // Returns the item it replaced (the default item when the index held none).
    virtual PaletteItem SetPaletteItem(int index, const PaletteItem& item);
    virtual void SetPaletteItems(const QList<PaletteItem>& items);
    virtual void SetPaletteItem(const MDatum& value, const PaletteItem& item);

    QString GetName() const { return name; }
    // The number of items held, generated ones included.
    int GetItemCount() const { return mPaletteItems.size(); }
    int GetType() const { return type; }

    // The "bright" mapping of a uniform number in [0, 1) to a colour channel: four fifths of the
    // channels fall into 0 .. 50 or 200 .. 255.
    static int BrightChannel(double u);
    // A uniform number in [0, 1) from the program's random sequence.
    static double RandomUniform();

protected:
    QString name;
    QMap<int, PaletteItem> mPaletteItems;
    QMap<MDatum, PaletteItem> valueItems;
    int type;
};
