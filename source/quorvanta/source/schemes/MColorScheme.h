#pragma once
// The shared colour scheme: turns the values one object has in the scheme's datasets into a colour,
// a fill pattern (Qt::BrushStyle) and a line style (Qt::PenStyle). Schemes count their owners:
// every holder retains and releases, and the release that ends the last ownership deletes the
// scheme. The destructor is protected, so nothing deletes a scheme around the count.

#include "schemes/LegendEntry.h"
#include "schemes/SchemeHolder.h"
#include "schemes/SharedScheme.h"

#include <QColor>
#include <QList>
#include <QString>

class QDataStream;
class VELT_ConstDataContainer;

class MColorScheme : public SharedScheme
{
public:
    enum Type { Single = 1, Continuous = 2, Classified = 3, Categorical = 4, TrueColor = 6, HueSaturation = 9 };

    virtual void Save(QDataStream& stream) const = 0;
    virtual void Restore(QDataStream& stream) = 0;
    virtual QString WriteXml() const = 0;
    virtual int GetType() const;
    virtual QList<LegendEntry> GetLegendEntries() const;
    // The colour of the object at index from the containers of the scheme's datasets; false when
    // the object gets none (the layer then uses its missing-value look).
    virtual bool GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brush,
                          int* pen) const = 0;

    // A new scheme from its XML text, held until a binding retains it; empty when the text does not
    // describe a complete scheme. Never raises.
    static SchemeHolder<MColorScheme> CreateFromXml(const QString& text);

protected:
    explicit MColorScheme(int type);
    ~MColorScheme() override;

private:
    int mType;
};
