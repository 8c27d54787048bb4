#pragma once
// Reads a Gauss matrix file (.FMT): a little-endian header in one of four layouts, chosen by its
// first 16-bit word, then the matrix as doubles row by row. Row r holds the weights of object r;
// positive values are neighbours. Header fields are checked in the order they stand in the file,
// and the first failing check gives the message.

#include <QByteArray>
#include <QSet>
#include <QString>

class AdjacencySet;
class QIODevice;
class TimeStamp;

class FmtWeightsReader
{
public:
    // Stores the rows into the set under the stamp; false with the error text, the set then
    // unchanged.
    static bool ReadFMTWeights(QIODevice& device, const TimeStamp& stamp, const QSet<int>& liveObjects,
                               AdjacencySet& set, bool& includeEgo, QString& error);

private:
    explicit FmtWeightsReader(QIODevice& device);

    // Each reads the header of its layout into the counts and the body's offset.
    bool ReadShortHeader(QString& error);
    bool ReadExtendedHeader(QString& error);
    bool ReadVersion0Header(QString& error);
    bool ReadVersion1Header(QString& error);
    bool ReadCounts(int offset, QString& error);

    // The little-endian word at the offset; false with the end-of-file text past the end.
    bool Word16(int offset, quint16& value, QString& error) const;
    bool Word32(int offset, quint32& value, QString& error) const;
    static bool CheckCounts(qint64 rows, qint64 columns, QString& error);

    QByteArray mData;
    qint32 mRows = 0;
    qint32 mColumns = 0;
    int mBodyOffset = 0;
};
