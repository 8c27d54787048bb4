#pragma once
// The shared label scheme: gives each object a text from its value. Owners are counted as for the
// other schemes; the last release deletes the scheme.

#include "schemes/SchemeHolder.h"
#include "schemes/SharedScheme.h"

#include <QList>
#include <QString>

class QDataStream;
class VELT_ConstDataContainer;

class MLabelScheme : public SharedScheme
{
public:
    enum Type { Simple = 10 };

    virtual void Save(QDataStream& stream) const = 0;
    virtual void Restore(QDataStream& stream) = 0;
    virtual int GetType() const;
    virtual QList<QString> GetLegendEntries() const = 0;
    virtual bool GetLabel(const VELT_ConstDataContainer& data, int index, QString* label) const = 0;

protected:
    explicit MLabelScheme(int type);
    ~MLabelScheme() override;

private:
    int mType;
};
