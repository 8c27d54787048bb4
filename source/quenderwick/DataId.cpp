/*
 * Streams a DataId as one packed qint32; both operators must keep that width.
 */
#include "DataId.h"

#include <QDataStream>

QDataStream& operator<<(QDataStream& stream, const DataId& id) { return stream << static_cast<qint32>(int(id)); }

QDataStream& operator>>(QDataStream& stream, DataId& id)
{
    qint32 packed = -1;
    stream >> packed;
    id = DataId(packed);
    return stream;
}
