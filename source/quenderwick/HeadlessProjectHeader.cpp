/*
 * Writes and reads the opening of a project stream. The version text comes first, because the
 * number derived from it decides both the Qt data version and which later fields exist. Read
 * consumes the fields in the order Write emits them and leaves the stream just past the header.
 */
#include "HeadlessProjectHeader.h"

#include "ApplicationNames.h"
#include "StreamColor.h"
#include "VersionNumbers.h"

#include <QColor>
#include <QString>

// The narrow 17xxxx band must be tested first: 175000 gives Qt_4_6, while 170050 falls through to
// Qt_4_2.
int HeadlessProjectHeader::StreamVersionFor(int v)
{
    if (v >= 170100 && v <= 179999)
        return QDataStream::Qt_4_6;
    if (v <= 112000)
        return QDataStream::Qt_3_3;
    if (v < 130000)
        return QDataStream::Qt_4_0;
    if (v < 180022)
        return QDataStream::Qt_4_2;
    if (v < 180063)
        return QDataStream::Qt_4_4;
    if (v < 180088)
        return QDataStream::Qt_4_5;
    if (v < 201038)
        return QDataStream::Qt_4_6;
    if (v < 400019)
        return QDataStream::Qt_5_1;
    return QDataStream::Qt_5_4;
}

void HeadlessProjectHeader::Write(QDataStream& stream)
{
    // Written with the data version the reader will set, not the newer default of this Qt.
    stream.setVersion(StreamVersionFor(serializationVersionNumber));
    stream << productVersionText << applicationName << QColor(255, 146, 0, 255);
    stream << qint8(1) << qint8(1) << qint8(0) << qint8(0);
    stream << qint32(0) << qint32(0) << qint32(0);
}

bool HeadlessProjectHeader::Read(QDataStream& stream)
{
    QString versionText;
    stream >> versionText;
    // The size test guards at(1). One character must precede the dot, so "4.1" passes and "10.2"
    // is refused.
    if (stream.status() != QDataStream::Ok || versionText.size() > 8 || versionText.size() < 2
        || versionText.at(1) != QLatin1Char('.'))
        return false;
    SetQuenderwickVersionLoading(versionText);
    const int v = loadingVersionNumber;
    if (v > serializationVersionNumber)
        return false;
    stream.setVersion(StreamVersionFor(v));
    // The text is read only to move past it.
    if (v >= 107000) {
        QString header;
        stream >> header;
    }
    QColor colour;
    qint8 flags[4];
    qint32 counts[3];
    StreamColor::Read(stream, colour);
    for (qint8& flag : flags)
        stream >> flag;
    for (qint32& count : counts)
        stream >> count;
    if (v < 103000) {
        qint32 extra = 0;
        stream >> extra;
    }
    return stream.status() == QDataStream::Ok;
}
