#pragma once
// Per-object on/off layers of a geography (layer 1 is the selection), one byte per object and layer,
// shared by every view of the geography and announcing each change to them.

#include "quenderwick_export.h"

#include "changedAttributes.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QVector>

class MLinker;

class QUENDERWICK_EXPORT MAttributes : public QObject
{
    Q_OBJECT
    friend class MLinker;

public:
    explicit MAttributes(int size);
    ~MAttributes() override;

    int GetAttributeCount() const { return mLayers.size(); }
    int GetSize() const { return mSize; }
    const QSet<MLinker*>& GetOwners() const { return mOwners; }

    // Keeps the first states; new objects are clear.
    virtual void Resize(int size);
    // Drops the given objects and renumbers the rest without gaps; indexes out of range are ignored.
    virtual void RemoveObjects(const QSet<int>& indexes);
    // A new clear layer; its index, or -1 when there is no memory for it.
    virtual int AddAttribute();
    virtual void DeleteAttribute(int attribute);
    // The layer's own array (null for a layer that does not exist); valid until the layer or the
    // object count changes.
    virtual uchar* GetAttributeVector(int attribute);
    virtual QList<bool> GetObjectAttributes(unsigned index);

    // Layers and objects out of range read as clear and are never written.
    virtual bool GetAttribute(int attribute, unsigned index) const;
    // Returns the old state.
    virtual bool SetAttribute(int attribute, unsigned index, bool state);
    virtual void SetAttributeIds(int attribute, const QVector<unsigned>& ids, bool state);
    virtual void SetAttributeIds(int attribute, const QSet<unsigned>& ids, bool state);
    virtual void SetAllAttribute(int attribute, bool state);
    virtual QVector<unsigned> GetIdsByState(int attribute, bool state) const;
    virtual int GetStateCount(int attribute, bool state) const;
    // Returns the old state.
    virtual bool ToggleAttribute(int attribute, unsigned index);
    virtual void ToggleAttributeIds(int attribute, const QSet<unsigned>& ids);
    virtual void ToggleAllAttributeIds(int attribute);

signals:
    void AttributeChangedSignal(const changedAttributes& change);

protected:
    virtual void OwnerDying(MLinker* view);
    virtual void AddOwner(MLinker* view);

    bool IsLayer(int attribute) const { return attribute >= 0 && attribute < mLayers.size(); }
    bool IsObject(unsigned index) const { return index < unsigned(mSize); }
    void Announce(int attribute, const QSet<uint>& ids, bool state, uchar* layerData);
    // Allocates a clear layer of the given size; null when memory is short.
    static uchar* NewLayer(int bytes);
    void FreeLayers();

    QSet<MLinker*> mOwners;
    QList<uchar*> mLayers;
    int mSize;
};
