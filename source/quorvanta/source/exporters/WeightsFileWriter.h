#pragma once
// Writes one spatial weight set of a vector geography at one time as GAL (each object with its
// neighbours) or GWT (one line per pair with its weight). Objects are named by their position
// from 1, or by the values of an id dataset. One object's row is fetched and written at a time.

#include <QString>
#include <QtGlobal>

class AdjacencySet;
class MGeoVectorData;

class WeightsFileWriter
{
public:
    enum Format { Gal, Gwt };
    enum Result { Written, CannotOpen, Cancelled, BlankInId };

    WeightsFileWriter(AdjacencySet& set, MGeoVectorData& geography, qint64 time, int idDataset);

    // Writes the file under the shared progress dialog; a cancelled or unopenable file is not left
    // behind. Ids are checked before the file is touched: the formats separate fields by blanks,
    // so an id holding one is refused (the offending id in blankId).
    Result Write(const QString& path, Format format);
    QString BlankId() const { return mBlankId; }

    // A weight: at most six significant digits, as printf's %g.
    static QString Weight(double value) { return QString::number(value, 'g', 6); }
    // A numeric id: an integral value exactly, any other in the shortest form that reads back equal,
    // so that the file names every object as the dataset does.
    static QString NumericId(double value);

private:
    AdjacencySet& mSet;
    MGeoVectorData& mGeography;
    qint64 mTime;
    int mIdDataset;
    QString mBlankId;
};
