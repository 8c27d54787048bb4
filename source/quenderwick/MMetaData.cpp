/*
 * Stores named values in a sorted map and streams them in the form Qt uses for a map, a count
 * followed by pairs. Writing is left to Qt, while reading goes entry by entry so that the count
 * can be checked and damage stops it early. Newer files hold typed values and replace the
 * contents; older ones hold texts and are merged in.
 */
#include "MMetaData.h"

#include "StreamVariant.h"
#include "VersionNumbers.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

MMetaData::~MMetaData() = default;

void MMetaData::setTag(const QString& tag, const QVariant& value) { mTags.insert(tag, value); }

// Appends to a text, or creates the tag when it is missing: "ab" and then "c" gives "abc". A tag
// that holds another type is left unchanged and gives false.
bool MMetaData::addTextToTag(const QString& tag, const QString& text)
{
    const auto it = mTags.find(tag);
    if (it == mTags.end()) {
        mTags.insert(tag, QVariant(text));
        return true;
    }
    if (it.value().userType() != QMetaType::QString)
        return false;
    it.value() = QVariant(it.value().toString() + text);
    return true;
}

bool MMetaData::tagExists(const QString& tag) const { return mTags.contains(tag); }

QList<QString> MMetaData::getTags() const { return mTags.keys(); }

// A missing tag gives an invalid QVariant and is not created; tagExists tells it apart from a
// stored invalid value.
QVariant MMetaData::operator[](const QString& tag) const { return mTags.value(tag); }

QDataStream& operator<<(QDataStream& stream, const MMetaData& data) { return stream << data.mTags; }

namespace {
// Project files are outside input: counts are checked against the bytes left before anything is
// read for them.
bool CountFits(const QDataStream& stream, quint32 count, qint64 minimumBytesEach)
{
    const QIODevice* device = stream.device();
    if (!device || device->isSequential())
        return true;
    // Dividing the bytes left avoids a product that could overflow: with 90 bytes left and 9 per
    // entry, at most 10 entries pass.
    return static_cast<qint64>(count) <= (device->size() - device->pos()) / minimumBytesEach;
}

bool Fail(QDataStream& stream)
{
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}
} // namespace

QDataStream& operator>>(QDataStream& stream, MMetaData& data)
{
    quint32 count = 0;
    if (loadingVersionNumber > 179999) {
        data.mTags.clear();
        stream >> count;
        // A tag takes at least its length (4 bytes) and its value's type and null flag (5).
        if (stream.status() != QDataStream::Ok || !CountFits(stream, count, 9)) {
            Fail(stream);
            return stream;
        }
        // Filled aside and assigned only when complete. As the old tags are already cleared, a
        // failure part way leaves no tags at all.
        QMap<QString, QVariant> tags;
        for (quint32 i = 0; i < count; ++i) {
            QString tag;
            QVariant value;
            stream >> tag;
            if (stream.status() != QDataStream::Ok || !StreamVariant::Read(stream, value))
                return stream;
            tags.insert(tag, value);
        }
        data.mTags = tags;
        return stream;
    }

    // Older records hold texts only; on a failed read nothing is added.
    stream >> count;
    // Two texts take at least their two 4-byte lengths, hence 8.
    if (stream.status() != QDataStream::Ok || !CountFits(stream, count, 8)) {
        Fail(stream);
        return stream;
    }
    QMap<QString, QString> texts;
    for (quint32 i = 0; i < count; ++i) {
        QString tag;
        QString text;
        stream >> tag >> text;
        if (stream.status() != QDataStream::Ok)
            return stream;
        texts.insert(tag, text);
    }
    // Overwrites tags of the same name and keeps the others, unlike the newer branch.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        data.mTags.insert(it.key(), QVariant(it.value()));
    return stream;
}
