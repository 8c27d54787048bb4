/*
 * Checks how TreeObject's registry turns a saved record back into an object, and what copies of a
 * tree object share. Record saves a small concrete TreeObject to bytes, tag first, and Recreate
 * passes those bytes to TreeObject::sCreate, which picks a creator by the tag. The creators are
 * instances of one template, and each stamps its marker on the object it makes, so a test can tell
 * which one ran.
 */
#include "TreeObject.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace {
// A tree object whose record is its tag, a marker naming the creator that made it, and one int.
class TaggedValue : public TreeObject
{
public:
    explicit TaggedValue(qint32 tag, int madeBy = 0) : mTag(tag), mMadeBy(madeBy) {}

    // Writes eight bytes: the tag as raw little-endian, then the value through QDataStream, whose
    // default order is big-endian. A value of 42 thus ends the record as 00 00 00 2A whatever the
    // machine's own byte order.
    bool SaveToStream(QDataStream& stream) override
    {
        char bytes[4];
        qToLittleEndian(mTag, bytes);
        stream.writeRawData(bytes, 4);
        stream << mValue;
        SetDirty(false);
        return stream.status() == QDataStream::Ok;
    }
    // Reads the tag again as part of the record, so the stream must stand at the tag and not
    // behind it when a creator runs. A short tag returns before mTag is touched.
    bool RestoreFromStream(QDataStream& stream, int) override
    {
        char bytes[4];
        if (stream.readRawData(bytes, 4) != 4)
            return false;
        mTag = qFromLittleEndian<qint32>(bytes);
        stream >> mValue;
        return stream.status() == QDataStream::Ok;
    }
    // The implicit copy constructor also runs the base class's, which is what passes on the lock
    // and the dirty flag.
    TreeObject* Copy() const override { return new TaggedValue(*this); }
    double SqrDistance(const Rect2D&) const override { return 0; }
    double SqrDistance(const TreeObject*) const override { return 0; }
    double SqrDistance(double, double) const override { return 0; }
    bool OverlapsRect(const Rect2D&) const override { return false; }
    bool OverlapsCircle(double, double, double) const override { return false; }
    bool ContainedByCircle(double, double, double) const override { return false; }
    Rect2D GetObjectBounds() const override { return Rect2D { 0, 0, 0, 0 }; }

    // Gives the address so that tests can compare whether two objects hold the same mutex.
    const QRecursiveMutex* LockAddress() const { return &Lock(); }

    qint32 mTag;
    // Not part of the saved record, so after a restore it can only come from the creator.
    int mMadeBy;
    qint32 mValue = 0;
};

// Each Marker yields a separate function of the same signature, so two creators for one tag can be
// told apart. The tag 0 passed here is overwritten by the restore.
template <int Marker>
TreeObject* MakeTagged(QDataStream& stream, int version)
{
    auto* object = new TaggedValue(0, Marker);
    object->RestoreFromStream(stream, version);
    return object;
}

QByteArray Record(qint32 tag, qint32 value)
{
    QByteArray bytes;
    {
        // The inner scope ends the stream and the buffer, which writes into bytes through a
        // pointer, before bytes is returned.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        TaggedValue object(tag);
        object.mValue = value;
        object.SaveToStream(out);
    }
    return bytes;
}

// The downcast holds because the creators registered by these tests make nothing but TaggedValue;
// a null from sCreate stays null.
std::unique_ptr<TaggedValue> Recreate(const QByteArray& bytes, qint64* positionAfter = nullptr)
{
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    std::unique_ptr<TreeObject> made(TreeObject::sCreate(in, 1));
    if (positionAfter)
        *positionAfter = buffer.pos();
    return std::unique_ptr<TaggedValue>(static_cast<TaggedValue*>(made.release()));
}
} // namespace

// The registry is process-wide and never emptied, so each test uses tags of its own.

TEST(TreeObjectRegistry, TagIsTheIntOfTheBytesAsWritten)
{
    // 't' 'p' 'n' 't' = 0x74 0x70 0x6E 0x74; stored little-endian the bytes read "tnpt".
    EXPECT_EQ(0x74706E74, MakeObjectTag('t', 'p', 'n', 't'));
    EXPECT_EQ(0x746C696E, MakeObjectTag('t', 'l', 'i', 'n'));
    EXPECT_EQ(0x74706F6C, MakeObjectTag('t', 'p', 'o', 'l'));
    EXPECT_EQ(QByteArray("tnpt"), Record(MakeObjectTag('t', 'p', 'n', 't'), 0).left(4));
}

TEST(TreeObjectRegistry, FirstNonNullCreatorWins)
{
    const qint32 tag = MakeObjectTag('x', 'f', 'r', 's');
    TreeObject::RegisterObjectType(tag, &MakeTagged<1>);
    TreeObject::RegisterObjectType(tag, &MakeTagged<2>);
    // A null registered after a working creator does not clear it.
    TreeObject::RegisterObjectType(tag, nullptr);
    auto object = Recreate(Record(tag, 42));
    ASSERT_TRUE(object);
    EXPECT_EQ(1, object->mMadeBy);
    EXPECT_EQ(42, object->mValue);
    EXPECT_EQ(tag, object->mTag);
}

TEST(TreeObjectRegistry, NullCreatorIsReplaced)
{
    const qint32 tag = MakeObjectTag('x', 'n', 'u', 'l');
    TreeObject::RegisterObjectType(tag, nullptr);
    EXPECT_FALSE(Recreate(Record(tag, 1)));
    // The null registered first did not claim the tag, so this creator takes effect, as marker 2
    // shows.
    TreeObject::RegisterObjectType(tag, &MakeTagged<2>);
    auto object = Recreate(Record(tag, 7));
    ASSERT_TRUE(object);
    EXPECT_EQ(2, object->mMadeBy);
}

TEST(TreeObjectRegistry, CreateReadsTheWholeRecordFromItsTag)
{
    const qint32 tag = MakeObjectTag('x', 'r', 'e', 'c');
    TreeObject::RegisterObjectType(tag, &MakeTagged<3>);
    const QByteArray two = Record(tag, 5) + Record(tag, 6);
    QByteArray copy(two);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    std::unique_ptr<TreeObject> first(TreeObject::sCreate(in, 1));
    // One record is 4 bytes of tag and 4 of value, so the second starts at 8 and ends at 16.
    // Reading a byte too many or too few would spoil the second object.
    EXPECT_EQ(8, buffer.pos());
    std::unique_ptr<TreeObject> second(TreeObject::sCreate(in, 1));
    EXPECT_EQ(16, buffer.pos());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(5, static_cast<TaggedValue*>(first.get())->mValue);
    EXPECT_EQ(6, static_cast<TaggedValue*>(second.get())->mValue);
}

TEST(TreeObjectRegistry, UnknownOrShortTagReadsNothing)
{
    // Starts at -1 so that the first 0 below must come from Recreate.
    qint64 position = -1;
    EXPECT_FALSE(Recreate(Record(MakeObjectTag('x', 'u', 'n', 'k'), 3), &position));
    EXPECT_EQ(0, position);
    EXPECT_FALSE(Recreate(QByteArray("tn"), &position));
    EXPECT_EQ(0, position);
    EXPECT_FALSE(Recreate(QByteArray(), &position));
    EXPECT_EQ(0, position);
}

TEST(TreeObject, CopiesShareTheLockAndTakeTheDirtyFlag)
{
    TaggedValue original(1);
    EXPECT_FALSE(original.IsDirty());
    original.SetDirty(true);
    TaggedValue copy(original);
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_EQ(original.LockAddress(), copy.LockAddress());

    TaggedValue other(2);
    EXPECT_NE(original.LockAddress(), other.LockAddress());
    // Assignment drops the lock that other had of its own and takes over the original's.
    other = original;
    EXPECT_TRUE(other.IsDirty());
    EXPECT_EQ(original.LockAddress(), other.LockAddress());

    // The lock is recursive: the thread that holds it may take it again.
    QRecursiveMutex* lock = const_cast<QRecursiveMutex*>(original.LockAddress());
    lock->lock();
    EXPECT_TRUE(lock->tryLock());
    // QRecursiveMutex counts its locks, so the two taken need two unlocks.
    lock->unlock();
    lock->unlock();
}
