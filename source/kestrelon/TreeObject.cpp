/*
 * Rebuilds an object from a stream by peeking at its four-byte tag and passing the stream to the
 * creator registered under that tag. A tag has to be registered before data holding it is read,
 * otherwise sCreate gives back null. Copies of an object share one mutex with it.
 */
#include "TreeObject.h"

#include <QIODevice>
#include <QtEndian>

#include <map>

namespace {
// Process-wide; filled before records are loaded from other threads, so it needs no lock.
std::map<qint32, TreeObject::CreatorFunction>& Registry()
{
    static std::map<qint32, TreeObject::CreatorFunction> registry;
    return registry;
}
} // namespace

TreeObject::TreeObject() : mDirty(false), mLock(std::make_shared<QRecursiveMutex>()) {}

TreeObject::TreeObject(const TreeObject& other) : mDirty(other.mDirty), mLock(other.mLock) {}

TreeObject& TreeObject::operator=(const TreeObject& other)
{
    mDirty = other.mDirty;
    mLock = other.mLock;
    return *this;
}

TreeObject::~TreeObject() = default;

// The first creator registered for a tag stays; later ones are ignored.
void TreeObject::RegisterObjectType(qint32 tag, CreatorFunction creator)
{
    CreatorFunction& slot = Registry()[tag];
    if (!slot)
        slot = creator;
}

TreeObject::CreatorFunction TreeObject::GetCreatorFunction(qint32 tag)
{
    const auto it = Registry().find(tag);
    return it == Registry().end() ? nullptr : it->second;
}

TreeObject* TreeObject::sCreate(QDataStream& stream, int version)
{
    QIODevice* device = stream.device();
    if (!device)
        return nullptr;
    const qint64 start = device->pos();
    char bytes[4];
    if (stream.readRawData(bytes, 4) != 4) {
        device->seek(start);
        return nullptr;
    }
    // Rewound because the creator gets the stream with the tag still unread.
    device->seek(start);
    const qint32 tag = qFromLittleEndian<qint32>(bytes);
    CreatorFunction creator = GetCreatorFunction(tag);
    if (!creator)
        return nullptr;
    return creator(stream, version);
}
