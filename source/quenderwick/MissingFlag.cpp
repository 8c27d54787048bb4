/*
 * Tests values against a missing-data marker and carries the marker through a QDataStream. The
 * stream holds a 32-bit kind followed by the one value field which that kind selects; kind 0 means
 * no marker and has no value after it. The writing and reading switches must therefore agree case
 * by case on field and width, or everything later in the stream is misread.
 */
#include "MissingFlag.h"

#include "velt_error.h"

#include <QDataStream>

// The comparison is exact, so a NaN value matches nothing, not even a NaN marker. Each overload
// reads its own field whatever the non-zero kind is, so that field has to be filled for the answer
// to mean anything.
bool MissingFlag::IsMissing(double value) const { return kind != 0 && value == valueDouble; }

bool MissingFlag::IsMissing(float value) const { return kind != 0 && value == valueFloat; }

bool MissingFlag::IsMissing(quint64 value) const { return kind != 0 && value == valueUInt64; }

bool MissingFlag::IsMissing(qint64 value) const { return kind != 0 && value == valueInt64; }

QDataStream& operator<<(QDataStream& stream, const MissingFlag& flag)
{
    switch (flag.kind) {
    case 0: stream << qint32(0); break;
    case 0x100: stream << qint32(flag.kind) << flag.valueDouble; break;
    case 0x200: stream << qint32(flag.kind) << flag.valueFloat; break;
    // Unsigned values travel as the signed type of the same width and are cast back on reading:
    // 65535 goes out as -1 and returns as 65535.
    case 0x300: stream << qint32(flag.kind) << qint16(flag.valueHalf); break;
    case 0x1000: stream << qint32(flag.kind) << qint8(flag.valueInt8); break;
    case 0x1400: stream << qint32(flag.kind) << qint8(flag.valueUInt8); break;
    case 0x2000: stream << qint32(flag.kind) << qint16(flag.valueInt16); break;
    case 0x2400: stream << qint32(flag.kind) << qint16(flag.valueUInt16); break;
    case 0x3000: stream << qint32(flag.kind) << qint32(flag.valueInt32); break;
    case 0x3400: stream << qint32(flag.kind) << qint32(flag.valueUInt32); break;
    case 0x4000: stream << qint32(flag.kind) << qint64(flag.valueInt64); break;
    case 0x4400: stream << qint32(flag.kind) << qint64(flag.valueUInt64); break;
    default: VELT_FAIL("Invalid data type");
    }
    return stream;
}

QDataStream& operator>>(QDataStream& stream, MissingFlag& flag)
{
    qint32 kind = 0;
    stream >> kind;
    if (stream.status() != QDataStream::Ok)
        return stream;
    // Reading into a copy leaves the caller's flag untouched if the stream ends early. Since the
    // copy starts from that flag, fields the new kind does not select keep their old values.
    MissingFlag read = flag;
    read.kind = kind;
    qint8 byte = 0;
    qint16 word = 0;
    qint32 dword = 0;
    qint64 qword = 0;
    switch (kind) {
    case 0: break;
    case 0x100: stream >> read.valueDouble; break;
    case 0x200: stream >> read.valueFloat; break;
    case 0x300:
        stream >> word;
        read.valueHalf = quint16(word);
        break;
    case 0x1000:
        stream >> byte;
        read.valueInt8 = byte;
        break;
    case 0x1400:
        stream >> byte;
        read.valueUInt8 = quint8(byte);
        break;
    case 0x2000:
        stream >> word;
        read.valueInt16 = word;
        break;
    case 0x2400:
        stream >> word;
        read.valueUInt16 = quint16(word);
        break;
    case 0x3000:
        stream >> dword;
        read.valueInt32 = dword;
        break;
    case 0x3400:
        stream >> dword;
        read.valueUInt32 = quint32(dword);
        break;
    case 0x4000:
        stream >> qword;
        read.valueInt64 = qword;
        break;
    case 0x4400:
        stream >> qword;
        read.valueUInt64 = quint64(qword);
        break;
    default: VELT_FAIL("Invalid data type");
    }
    if (stream.status() == QDataStream::Ok)
        flag = read;
    return stream;
}
