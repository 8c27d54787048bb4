#pragma once
// The program's vector geography: the data library's one with the selection layers that every
// view of the geography shares.

#include "MVectorData.h"

class MGeoVectorData : public MVectorData
{
    Q_OBJECT

public:
    MGeoVectorData(const QString& name, TimeFormat format, const QString& dataPath);

    // The base initialisation, then one attribute set over the objects with three layers: the
    // first all set, the other two clear. False when either fails.
    bool Initialize(Kestrels* store, bool createDefaultWeights) override;
    // A derived geography keeps, in order, the parent object ids of the objects that stay.
    void RemoveObjects(const QSet<int>& objectIndexes) override;
};
