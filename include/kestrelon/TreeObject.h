#pragma once
// An object the spatial tree stores: it writes itself to a stream, is recreated through a registry
// of creators keyed by the four-character tag at the front of its record, and answers box, disc and
// distance questions.

#include "kestrelon_export.h"

#include "Rect2D.h"

#include <QDataStream>
#include <QRecursiveMutex>

#include <memory>

class KESTRELON_EXPORT TreeObject
{
public:
    typedef TreeObject* (*CreatorFunction)(QDataStream& stream, int version);

    virtual ~TreeObject();

    // Writes the record, tag first; clears the dirty flag.
    virtual bool SaveToStream(QDataStream& stream) = 0;
    // Reads a record written by SaveToStream, tag included; false when the stream failed.
    virtual bool RestoreFromStream(QDataStream& stream, int version) = 0;
    virtual TreeObject* Copy() const = 0;

    virtual double SqrDistance(const Rect2D& box) const = 0;
    virtual double SqrDistance(const TreeObject* other) const = 0;
    virtual double SqrDistance(double x, double y) const = 0;
    virtual bool OverlapsRect(const Rect2D& box) const = 0;
    virtual bool OverlapsCircle(double x, double y, double r) const = 0;
    virtual bool ContainedByCircle(double x, double y, double r) const = 0;
    virtual Rect2D GetObjectBounds() const = 0;

    virtual bool IsDirty() const { return mDirty; }
    virtual void SetDirty(bool dirty) { mDirty = dirty; }

    // The first non-null registration of a tag wins.
    static void RegisterObjectType(qint32 tag, CreatorFunction creator);
    // Recreates the object whose record starts at the stream's position; null for an unknown tag,
    // in which case the stream is left at the record's start.
    static TreeObject* sCreate(QDataStream& stream, int version);

protected:
    TreeObject();
    TreeObject(const TreeObject& other);
    TreeObject& operator=(const TreeObject& other);

    static CreatorFunction GetCreatorFunction(qint32 tag);

    QRecursiveMutex& Lock() const { return *mLock; }

private:
    bool mDirty;
    // Shared by copies, so an object and its copy never write or transform at the same time.
    std::shared_ptr<QRecursiveMutex> mLock;
};

// The four-character tags, as the ints whose little-endian bytes begin each record.
constexpr qint32 MakeObjectTag(char a, char b, char c, char d)
{
    return static_cast<qint32>((static_cast<quint32>(static_cast<unsigned char>(a)) << 24)
                               | (static_cast<quint32>(static_cast<unsigned char>(b)) << 16)
                               | (static_cast<quint32>(static_cast<unsigned char>(c)) << 8)
                               | static_cast<quint32>(static_cast<unsigned char>(d)));
}
