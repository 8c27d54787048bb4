#include "RealizationVectorDataFrequencies.h"

#include "FrequencyTableStream.h"
#include "VersionNumbers.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace {

// A text stored as a byte string: the bytes of the local 8-bit encoding (UTF-8 here) up to the
// first zero byte.
QString FromByteString(const QString& stored)
{
    QByteArray bytes = stored.toUtf8();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

void ReadMaps(QDataStream& in, RealizationVectorDataFrequencies& frequencies, bool byteStrings)
{
    frequencies.integerFrequencies = ReadFrequencyTable<int>(in);
    frequencies.doubleFrequencies = ReadFrequencyTable<double>(in);
    const QMap<QString, int> texts = ReadFrequencyTable<QString>(in);
    if (!byteStrings) {
        frequencies.stringFrequencies = texts;
        return;
    }
    frequencies.stringFrequencies.clear();
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        frequencies.stringFrequencies.insert(FromByteString(it.key()), it.value());
}

} // namespace

QDataStream& operator<<(QDataStream& stream, const RealizationVectorDataFrequencies& frequencies)
{
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        out << frequencies.integerFrequencies << frequencies.doubleFrequencies << frequencies.stringFrequencies;
    }
    stream << record;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, RealizationVectorDataFrequencies& frequencies)
{
    const int version = loadingVersionNumber;
    if (version < 170001) {
        ReadMaps(stream, frequencies, true);
        return stream;
    }
    QByteArray record;
    stream >> record;
    // A record cut short is bad input, which the stream's status reports to the caller.
    if (stream.status() != QDataStream::Ok)
        return stream;
    QDataStream in(record);
    ReadMaps(in, frequencies, version < 201006);
    if (in.status() != QDataStream::Ok)
        stream.setStatus(QDataStream::ReadCorruptData);
    return stream;
}
