#pragma once
// The shared symbol scheme: turns an object's value into a point-symbol number. Owners are
// counted as for colour schemes; the last release deletes the scheme.

#include "schemes/SchemeHolder.h"
#include "schemes/SharedScheme.h"

#include <QList>
#include <QPair>
#include <QString>

class QDataStream;
class VELT_ConstDataContainer;

class MSymbolScheme : public SharedScheme
{
public:
    enum Type { Single = 1, Classified = 3, Categorical = 4 };

    virtual void Save(QDataStream& stream) const = 0;
    virtual void Restore(QDataStream& stream) = 0;
    virtual int GetType() const;
    virtual QList<QPair<QString, int>> GetLegendEntries() const = 0;
    virtual bool GetValue(const VELT_ConstDataContainer& data, int index, int* symbol) const = 0;

protected:
    explicit MSymbolScheme(int type);
    ~MSymbolScheme() override;

private:
    int mType;
};
