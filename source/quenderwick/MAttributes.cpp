/*
 * Keeps on/off attributes for a fixed number of objects, as one byte array per attribute with one
 * byte per object. An attribute is named by its position in mLayers and an object by its position
 * in the array, so deleting either renumbers those after it. The setting and toggling methods
 * change the bytes first and then emit AttributeChangedSignal, so a directly connected receiver
 * already finds the new states. Resizing and removing objects or attributes emit nothing.
 */
#include "MAttributes.h"

#include "MLinker.h"

#include <algorithm>
#include <cstring>
#include <new>

MAttributes::MAttributes(int size) : mSize(std::max(size, 0)) {}

MAttributes::~MAttributes() { FreeLayers(); }

void MAttributes::FreeLayers()
{
    for (uchar* layer : mLayers)
        delete[] layer;
    mLayers.clear();
}

// The trailing parentheses zero the bytes, so a new layer starts with every object off. Null means
// only that memory ran out: a size of zero still gives a pointer.
uchar* MAttributes::NewLayer(int bytes) { return new (std::nothrow) uchar[size_t(std::max(bytes, 0))](); }

void MAttributes::Announce(int attribute, const QSet<uint>& ids, bool state, uchar* layerData)
{
    changedAttributes change;
    change.attribute = attribute;
    change.ids = ids;
    change.state = state;
    change.layerData = layerData;
    emit AttributeChangedSignal(change);
}

// Objects that stay keep their state and added ones start off. A negative size is ignored.
void MAttributes::Resize(int size)
{
    if (size < 0)
        return;
    for (uchar*& layer : mLayers) {
        uchar* resized = NewLayer(size);
        if (!resized)
            throw std::bad_alloc();
        std::memcpy(resized, layer, size_t(std::min(size, mSize)));
        delete[] layer;
        layer = resized;
    }
    mSize = size;
}

// Only indexes in range are counted, because the count sizes the new arrays. With 5 objects and {
// 1, 3, 9 }, two are removed and the old objects 0, 2 and 4 become 0, 1 and 2.
void MAttributes::RemoveObjects(const QSet<int>& indexes)
{
    int removed = 0;
    for (int index : indexes) {
        if (index >= 0 && index < mSize)
            ++removed;
    }
    const int remaining = mSize - removed;
    for (uchar*& layer : mLayers) {
        uchar* kept = NewLayer(remaining);
        if (!kept)
            throw std::bad_alloc();
        int next = 0;
        for (int i = 0; i < mSize; ++i) {
            if (!indexes.contains(i))
                kept[next++] = layer[i];
        }
        delete[] layer;
        layer = kept;
    }
    mSize = remaining;
}

int MAttributes::AddAttribute()
{
    uchar* layer = NewLayer(mSize);
    if (!layer)
        return -1;
    mLayers.append(layer);
    return mLayers.size() - 1;
}

// Later attributes move down by one, so numbers held by callers above this one must be adjusted.
void MAttributes::DeleteAttribute(int attribute)
{
    if (!IsLayer(attribute))
        return;
    delete[] mLayers.takeAt(attribute);
}

// The layer stays owned here. Resize, RemoveObjects and DeleteAttribute free it, so the pointer
// must not be kept across them. Writing through it emits no signal.
uchar* MAttributes::GetAttributeVector(int attribute) { return IsLayer(attribute) ? mLayers[attribute] : nullptr; }

QList<bool> MAttributes::GetObjectAttributes(unsigned index)
{
    QList<bool> states;
    for (int a = 0; a < mLayers.size(); ++a)
        states.append(GetAttribute(a, index));
    return states;
}

bool MAttributes::GetAttribute(int attribute, unsigned index) const
{
    return IsLayer(attribute) && IsObject(index) && mLayers[attribute][index] != 0;
}

// Returns the state before the call, and also false for an unknown attribute or object. Nothing is
// announced when the state is already the wanted one.
bool MAttributes::SetAttribute(int attribute, unsigned index, bool state)
{
    if (!IsLayer(attribute) || !IsObject(index))
        return false;
    const bool old = GetAttribute(attribute, index);
    if (old == state)
        return old;
    mLayers[attribute][index] = state ? 1 : 0;
    Announce(attribute, { index }, state, nullptr);
    return old;
}

void MAttributes::SetAttributeIds(int attribute, const QVector<unsigned>& ids, bool state)
{
    if (!IsLayer(attribute))
        return;
    uchar* layer = mLayers[attribute];
    QSet<uint> changed;
    // Room for every id at once: growing the set step by step rehashes it again and again.
    changed.reserve(ids.size());
    // Only real changes are gathered. A repeated id is skipped the second time, since its byte
    // already has the wanted state.
    for (unsigned index : ids) {
        if (IsObject(index) && (layer[index] != 0) != state) {
            layer[index] = state ? 1 : 0;
            changed.insert(index);
        }
    }
    if (!changed.isEmpty())
        Announce(attribute, changed, state, nullptr);
}

void MAttributes::SetAttributeIds(int attribute, const QSet<unsigned>& ids, bool state)
{
    SetAttributeIds(attribute, QVector<unsigned>(ids.begin(), ids.end()), state);
}

void MAttributes::SetAllAttribute(int attribute, bool state)
{
    if (!IsLayer(attribute))
        return;
    uchar* layer = mLayers[attribute];
    QSet<uint> changed;
    for (int i = 0; i < mSize; ++i) {
        if ((layer[i] != 0) != state) {
            layer[i] = state ? 1 : 0;
            changed.insert(uint(i));
        }
    }
    if (!changed.isEmpty())
        Announce(attribute, changed, state, nullptr);
}

QVector<unsigned> MAttributes::GetIdsByState(int attribute, bool state) const
{
    QVector<unsigned> ids;
    if (!IsLayer(attribute))
        return ids;
    const uchar* layer = mLayers[attribute];
    for (int i = 0; i < mSize; ++i) {
        if ((layer[i] != 0) == state)
            ids.append(unsigned(i));
    }
    ids.squeeze();
    return ids;
}

int MAttributes::GetStateCount(int attribute, bool state) const
{
    if (!IsLayer(attribute))
        return 0;
    const uchar* layer = mLayers[attribute];
    return int(std::count_if(layer, layer + mSize, [state](uchar b) { return (b != 0) == state; }));
}

bool MAttributes::ToggleAttribute(int attribute, unsigned index)
{
    if (!IsLayer(attribute) || !IsObject(index))
        return false;
    const bool old = GetAttribute(attribute, index);
    SetAttribute(attribute, index, !old);
    // Views rely on hearing a toggle twice.
    Announce(attribute, { index }, !old, nullptr);
    return old;
}

// Announces the objects switched off, then those switched on, and does so even when one of the
// sets is empty. The input is a set, so no object is flipped back by a repeated id.
void MAttributes::ToggleAttributeIds(int attribute, const QSet<unsigned>& ids)
{
    if (!IsLayer(attribute))
        return;
    uchar* layer = mLayers[attribute];
    QSet<uint> nowClear;
    QSet<uint> nowSet;
    for (unsigned index : ids) {
        if (!IsObject(index))
            continue;
        layer[index] = layer[index] != 0 ? 0 : 1;
        (layer[index] != 0 ? nowSet : nowClear).insert(index);
    }
    Announce(attribute, nowClear, false, nullptr);
    Announce(attribute, nowSet, true, nullptr);
}

void MAttributes::ToggleAllAttributeIds(int attribute)
{
    QSet<unsigned> all;
    all.reserve(mSize);
    for (int i = 0; i < mSize; ++i)
        all.insert(unsigned(i));
    ToggleAttributeIds(attribute, all);
}

void MAttributes::OwnerDying(MLinker* view) { mOwners.remove(view); }

// The connection is made by signature text, so a change to the signal or slot is noticed only at
// run time.
void MAttributes::AddOwner(MLinker* view)
{
    mOwners.insert(view);
    connect(this, SIGNAL(AttributeChangedSignal(const changedAttributes&)), view,
            SLOT(AttributeChanged(const changedAttributes&)));
}
