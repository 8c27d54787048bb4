/*
 * Streams neighbour records field by field; writer and reader must keep the same field order.
 */
#include "neighborDatum.h"

#include "VersionNumbers.h"

QDataStream& operator<<(QDataStream& stream, const neighborDatum& datum)
{
    stream << datum.id << datum.weight << datum.angle << datum.distance;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, neighborDatum& datum)
{
    stream >> datum.id >> datum.weight >> datum.angle >> datum.distance;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, pre201042NeighborDatum& datum)
{
    stream >> datum.id;
    // From 130000 on, the two numbers pass through float locals; for lower versions the fields'
    // own type decides what is read.
    if (loadingVersionNumber >= 130000) {
        float first = 0.0f, second = 0.0f;
        stream >> first >> second;
        datum.first = first;
        datum.second = second;
    } else {
        stream >> datum.first >> datum.second;
    }
    return stream;
}
