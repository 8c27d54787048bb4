#include "MDatumStream.h"

#include "VersionNumbers.h"

#include <QDataStream>
#include <QString>

QDataStream& operator<<(QDataStream& stream, const MDatum& value)
{
    stream << static_cast<qint32>(value.mType) << static_cast<qint8>(value.mSigned ? 1 : 0)
           << static_cast<qint64>(value.mInteger) << value.mDouble << value.mBytes;
    return stream;
}

namespace {
// The first element of a vector in the Qt form, read one element at a time: the count comes from
// the file and reserves nothing. Returns false when the stream failed.
template <typename T>
bool ReadFirstOfVector(QDataStream& stream, T& first, bool& present)
{
    quint32 count = 0;
    stream >> count;
    present = false;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        T element {};
        stream >> element;
        if (i == 0 && stream.status() == QDataStream::Ok) {
            first = element;
            present = true;
        }
    }
    return stream.status() == QDataStream::Ok;
}
} // namespace

QDataStream& operator>>(QDataStream& stream, MDatum& value)
{
    const int v = loadingVersionNumber;
    qint32 kind = 0;
    stream >> kind;
    if (stream.status() != QDataStream::Ok)
        return stream;
    if (kind < MDatum::Integer || kind > MDatum::Missing) {
        value = MDatum();
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    value.mType = static_cast<MDatum::DataTypes>(kind);
    if (v > 109000) {
        qint8 isSigned = 0;
        stream >> isSigned;
        value.mSigned = isSigned != 0;
    }
    if (v >= 103000) {
        qint64 integer = 0;
        double decimal = 0.0;
        stream >> integer >> decimal;
        value.mInteger = integer;
        value.mDouble = decimal;
        if (v >= 120000) {
            stream >> value.mBytes;
        } else {
            QString text;
            stream >> text;
            value.mBytes = text.toLatin1();
        }
        return stream;
    }

    // The oldest layout keeps one vector per field; an empty vector leaves its field as it was.
    bool present = false;
    qint64 integer = 0;
    if (!ReadFirstOfVector(stream, integer, present))
        return stream;
    if (present)
        value.mInteger = integer;
    double decimal = 0.0;
    if (!ReadFirstOfVector(stream, decimal, present))
        return stream;
    if (present)
        value.mDouble = decimal;
    QString text;
    if (ReadFirstOfVector(stream, text, present) && present)
        value.mBytes = text.toLatin1();
    return stream;
}
