#include "StreamVariant.h"

#include "StreamColor.h"

#include <QBuffer>
#include <QColor>
#include <QIcon>
#include <QIODevice>
#include <QImage>
#include <QtEndian>

#include <iterator>

namespace {
constexpr int kMaxVariantDepth = 32;
constexpr quint32 kLargestPictureSide = 1024;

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

bool ReadValue(QDataStream& stream, QVariant& value, StreamVariant::Kinds kinds, int depth);

// A variant's type id and, from data version Qt 4.2 on, its null flag.
bool ReadHead(QDataStream& stream, bool& null)
{
    quint32 type = 0;
    qint8 flag = 0;
    stream >> type;
    if (stream.version() >= QDataStream::Qt_4_2)
        stream >> flag;
    null = flag != 0;
    return stream.status() == QDataStream::Ok;
}

// The Qt 5 id of a type id in a stream before Qt 4, whose variant types had ids of their own; ids
// past them are read as no value, as Qt's own reader does.
int Qt3TypeId(int type)
{
    static const int ids[] = {
        QMetaType::UnknownType, QMetaType::QVariantMap, QMetaType::QVariantList, QMetaType::QString,
        QMetaType::QStringList, QMetaType::QFont,       QMetaType::QPixmap,      QMetaType::QBrush,
        QMetaType::QRect,       QMetaType::QSize,       QMetaType::QColor,       QMetaType::QPalette,
        QMetaType::UnknownType, // colour groups were never read back
        QMetaType::QIcon,       QMetaType::QPoint,      QMetaType::QImage,       QMetaType::Int,
        QMetaType::UInt,        QMetaType::Bool,        QMetaType::Double,
        QMetaType::UnknownType, // an id Qt 3 never gave a type
        QMetaType::QPolygon,    QMetaType::QRegion,     QMetaType::QBitmap,      QMetaType::QCursor,
        QMetaType::QSizePolicy, QMetaType::QDate,       QMetaType::QTime,        QMetaType::QDateTime,
        QMetaType::QByteArray,  QMetaType::QBitArray,   QMetaType::QKeySequence, QMetaType::QPen,
        QMetaType::LongLong,    QMetaType::ULongLong,   QMetaType::QEasingCurve
    };
    return type >= 0 && type < int(std::size(ids)) ? ids[type] : QMetaType::UnknownType;
}

// The Qt 5 id of a type id in a stream of Qt 4, as Qt's own reader maps it.
int Qt5TypeId(int type)
{
    if (type == 127)
        return QMetaType::User;
    if (type >= 128)
        return type - 97;
    if (type == 75)
        return QMetaType::QSizePolicy;
    if (type > 75 && type <= 86)
        return type - 1;
    return type;
}

// A list or map of variants, read element by element so that no count from the stream reserves memory.
bool ReadContainer(QDataStream& stream, QVariant& value, int type, StreamVariant::Kinds kinds, int depth)
{
    bool null = false;
    quint32 count = 0;
    if (ReadHead(stream, null))
        stream >> count;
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
        if (!ReadValue(stream, element, kinds, depth + 1))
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

// QImage's stream form: a non-null marker, then the picture, which must be a PNG image of at most
// kLargestPictureSide pixels a side before Qt's image reader sees it.
bool ReadImage(QDataStream& stream, QImage& image)
{
    // Streams from data version 5 (Qt 3.1) on mark a null picture; Qt's reader reads the mark too.
    const int at = stream.version() >= QDataStream::Qt_3_1 ? 4 : 0;
    const QByteArray head = stream.device() ? stream.device()->peek(at + 24) : QByteArray();
    if (at > 0 && head.size() >= 4 && qFromBigEndian<qint32>(head.constData()) == 0) {
        qint32 marker = 0;
        stream >> marker;
        image = QImage();
        return true;
    }
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (head.size() < at + 24 || head.mid(at, 8) != QByteArray(signature, 8) || head.mid(at + 12, 4) != "IHDR")
        return Fail(stream);
    const quint32 width = qFromBigEndian<quint32>(head.constData() + at + 16);
    const quint32 height = qFromBigEndian<quint32>(head.constData() + at + 20);
    if (width == 0 || height == 0 || width > kLargestPictureSide || height > kLargestPictureSide)
        return Fail(stream);
    stream >> image;
    return stream.status() == QDataStream::Ok || Fail(stream);
}

// QIcon's stream form: before data version Qt 4.2 one picture; in Qt 4.2 the entries (picture, file
// name, size, mode, state); from Qt 4.3 on the engine's key and, for the pixmap engine, the only one
// read, its entries. A file name is opened only when it names one of the program's resources: other
// entries keep the pictures the stream holds.
bool ReadIcon(QDataStream& stream, QIcon& icon)
{
    icon = QIcon();
    if (stream.version() < QDataStream::Qt_4_2) {
        QImage image;
        if (!ReadImage(stream, image))
            return false;
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
        return true;
    }
    if (stream.version() >= QDataStream::Qt_4_3) {
        QString key;
        stream >> key;
        if (stream.status() != QDataStream::Ok)
            return false;
        if (key.isEmpty())
            return true;
        if (key != QLatin1String("QPixmapIconEngine"))
            return Fail(stream);
    }
    qint32 entries = 0;
    stream >> entries;
    // An entry takes at least its null picture marker, file name, size, mode and state (24 bytes).
    if (stream.status() != QDataStream::Ok || entries < 0 || !CountFits(stream, quint32(entries), 24))
        return Fail(stream);
    for (qint32 i = 0; i < entries; ++i) {
        QImage image;
        QString fileName;
        QSize size;
        quint32 mode = 0, state = 0;
        if (!ReadImage(stream, image))
            return false;
        stream >> fileName >> size >> mode >> state;
        if (stream.status() != QDataStream::Ok)
            return false;
        if (mode > QIcon::Selected || state > QIcon::Off)
            return Fail(stream);
        // The program's own pictures are named by their resource path, which is kept.
        if (fileName.startsWith(QLatin1String(":/")))
            icon.addFile(fileName, size, QIcon::Mode(mode), QIcon::State(state));
        else if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image), QIcon::Mode(mode), QIcon::State(state));
    }
    return true;
}

// A value of a GUI kind: its type id and null flag, then the value by its own reader.
bool ReadGuiValue(QDataStream& stream, QVariant& value, int type, StreamVariant::Kinds kinds)
{
    const bool picture = type == QMetaType::QImage || type == QMetaType::QPixmap || type == QMetaType::QIcon;
    if (type != QMetaType::QColor && !(picture && kinds == StreamVariant::WithPictures))
        return Fail(stream);
    bool null = false;
    if (!ReadHead(stream, null))
        return false;
    if (type == QMetaType::QColor) {
        QColor color;
        StreamColor::Read(stream, color);
        if (stream.status() != QDataStream::Ok)
            return false;
        value = null ? QVariant(QVariant::Color) : QVariant(color);
        return true;
    }
    if (type == QMetaType::QIcon) {
        QIcon icon;
        if (!ReadIcon(stream, icon))
            return false;
        value = QVariant(icon);
        return true;
    }
    QImage image;
    if (!ReadImage(stream, image))
        return false;
    value = type == QMetaType::QImage ? QVariant(image) : QVariant(QPixmap::fromImage(image));
    return true;
}

bool ReadValue(QDataStream& stream, QVariant& value, StreamVariant::Kinds kinds, int depth)
{
    if (depth > kMaxVariantDepth)
        return Fail(stream);
    QIODevice* device = stream.device();
    const QByteArray head = device ? device->peek(9) : QByteArray();
    if (head.size() < 5) {
        stream >> value;
        return stream.status() == QDataStream::Ok;
    }
    int type = static_cast<int>(PeekUInt32(head, 0, stream.byteOrder()));
    if (stream.version() < QDataStream::Qt_4_0)
        type = Qt3TypeId(type);
    else if (stream.version() < QDataStream::Qt_5_0)
        type = Qt5TypeId(type);
    // Where a list's count stands: after the type id and, from Qt 4.2 on, the null flag.
    const int countAt = stream.version() >= QDataStream::Qt_4_2 ? 5 : 4;
    switch (type) {
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: return ReadContainer(stream, value, type, kinds, depth);
    case QMetaType::QVariant: {
        // A variant held in a variant: Qt would read the inner one unchecked.
        bool null = false;
        QVariant inner;
        if (!ReadHead(stream, null) || !ReadValue(stream, inner, kinds, depth + 1))
            return false;
        value = QVariant(int(QMetaType::QVariant), &inner);
        return true;
    }
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList:
        // Qt reserves room for the whole count before reading the texts.
        if (head.size() < countAt + 4 || !CountFits(stream, PeekUInt32(head, countAt, stream.byteOrder()), 4))
            return Fail(stream);
        break;
    default:
        if (type >= QMetaType::FirstGuiType && type < QMetaType::User)
            return ReadGuiValue(stream, value, type, kinds);
        // User types need their name and a registered reader; an id past every type's (its top
        // bit set) Qt would still try to read.
        if (type < 0 || type >= QMetaType::User)
            return Fail(stream);
        break;
    }
    stream >> value;
    return stream.status() == QDataStream::Ok;
}
} // namespace

bool StreamVariant::Read(QDataStream& stream, QVariant& value, Kinds kinds)
{
    return ReadValue(stream, value, kinds, 0);
}

bool StreamVariant::ReadPixmap(QDataStream& stream, QPixmap& pixmap)
{
    QImage image;
    if (!ReadImage(stream, image))
        return false;
    pixmap = QPixmap::fromImage(image);
    return true;
}
