#include "MMetaData.h"

#include "VersionNumbers.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>
#include <QtEndian>

MMetaData::~MMetaData() = default;

void MMetaData::setTag(const QString& tag, const QVariant& value)
{
    mTags.insert(tag, value);
}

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

bool MMetaData::tagExists(const QString& tag) const
{
    return mTags.contains(tag);
}

QList<QString> MMetaData::getTags() const
{
    return mTags.keys();
}

QVariant MMetaData::operator[](const QString& tag) const
{
    return mTags.value(tag);
}

QDataStream& operator<<(QDataStream& stream, const MMetaData& data)
{
    return stream << data.mTags;
}

namespace
{
// Project files are outside input: every count read below is checked against the bytes left
// before anything is read for it, and values nest at most this deep.
constexpr int kMaxVariantDepth = 32;

qint64 BytesLeft(const QDataStream& stream)
{
    const QIODevice* device = stream.device();
    if (!device || device->isSequential())
        return -1;
    return device->size() - device->pos();
}

bool CountFits(const QDataStream& stream, quint32 count, qint64 minimumBytesEach)
{
    const qint64 left = BytesLeft(stream);
    return left < 0 || static_cast<qint64>(count) <= left / minimumBytesEach;
}

quint32 PeekUInt32(const QByteArray& bytes, int at, QDataStream::ByteOrder order)
{
    const uchar* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return order == QDataStream::BigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
}

bool Fail(QDataStream& stream)
{
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

bool ReadVariant(QDataStream& stream, QVariant& value, int depth);

// A list or map of variants, read element by element so that no count from the stream reserves memory.
bool ReadVariantContainer(QDataStream& stream, QVariant& value, int type, int depth)
{
    quint32 type32 = 0;
    qint8 isNull = 0;
    quint32 count = 0;
    stream >> type32 >> isNull >> count;
    // A variant takes at least its type and null flag (5 bytes); a key at least its length (4).
    const qint64 each = type == QMetaType::QVariantList ? 5 : 9;
    if (stream.status() != QDataStream::Ok || !CountFits(stream, count, each))
        return Fail(stream);
    QVariantList list;
    QVariantMap map;
    QVariantHash hash;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        if (type != QMetaType::QVariantList)
            stream >> key;
        QVariant element;
        if (!ReadVariant(stream, element, depth + 1))
            return false;
        if (type == QMetaType::QVariantList)
            list.append(element);
        else if (type == QMetaType::QVariantMap)
            map.insert(key, element);
        else
            hash.insert(key, element);
    }
    if (type == QMetaType::QVariantList)
        value = list;
    else if (type == QMetaType::QVariantMap)
        value = map;
    else
        value = hash;
    return true;
}

bool ReadVariant(QDataStream& stream, QVariant& value, int depth)
{
    if (depth > kMaxVariantDepth)
        return Fail(stream);
    QIODevice* device = stream.device();
    const QByteArray head = device ? device->peek(9) : QByteArray();
    if (head.size() < 5) {
        stream >> value;
        return stream.status() == QDataStream::Ok;
    }
    const int type = static_cast<int>(PeekUInt32(head, 0, stream.byteOrder()));
    // Type ids are stable from Qt 5 on; older streams number the types differently.
    if (stream.version() >= QDataStream::Qt_5_0) {
        switch (type) {
        case QMetaType::QVariantList:
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            return ReadVariantContainer(stream, value, type, depth);
        case QMetaType::QStringList:
        case QMetaType::QByteArrayList:
            // Qt reserves room for the whole count before reading the texts.
            if (head.size() < 9 || !CountFits(stream, PeekUInt32(head, 5, stream.byteOrder()), 4))
                return Fail(stream);
            break;
        default:
            // Core values and colours only: other GUI values need a running application, and
            // their readers trust the sizes they find.
            if (type >= QMetaType::FirstGuiType && type < QMetaType::User && type != QMetaType::QColor)
                return Fail(stream);
            break;
        }
    }
    stream >> value;
    return stream.status() == QDataStream::Ok;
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
        QMap<QString, QVariant> tags;
        for (quint32 i = 0; i < count; ++i) {
            QString tag;
            QVariant value;
            stream >> tag;
            if (stream.status() != QDataStream::Ok || !ReadVariant(stream, value, 0))
                return stream;
            tags.insert(tag, value);
        }
        data.mTags = tags;
        return stream;
    }

    // Older records hold texts only; on a failed read nothing is added.
    stream >> count;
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
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        data.mTags.insert(it.key(), QVariant(it.value()));
    return stream;
}
