/*
 * Writes a weight set object by object: a header line, then for each object its row from the
 * adjacency set, in the layout of the chosen format. A small functor turns object indexes into the
 * names used on both sides of a pair, so an object is named alike wherever it appears. Text ids
 * are checked before the file is opened, and progress and cancelling are handled between objects.
 */
#include "exporters/WeightsFileWriter.h"

#include "AdjacencySet.h"
#include "MVectorDataSource.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_MissingData.h"
#include "VELT_Progress.h"
#include "geography/MGeoVectorData.h"
#include "velt_error.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The names of the objects in the file.
class ObjectNames
{
public:
    ObjectNames(int idDataset, qint64 time)
    {
        // A negative id dataset leaves mIds null, and the other methods take that as naming by
        // position.
        if (idDataset >= 0)
            mIds = std::make_unique<VELT_ConstDataContainer>(idDataset, time, 0, false);
    }

    // Whether a text id is empty or holds a blank, which the blank-separated formats cannot carry;
    // the first such id in offending.
    bool HasBlankId(unsigned count, QString& offending) const
    {
        // Runs for text ids only; positions and numeric ids are written without blanks.
        for (unsigned i = 0; mIds && mIds->isStringData() && i < count; ++i) {
            const QString id = mIds->strvalue(int(i));
            if (id.isEmpty() || std::any_of(id.cbegin(), id.cend(), [](QChar c) { return c.isSpace(); })) {
                offending = id;
                return true;
            }
        }
        return false;
    }

    QString operator()(int objectIndex) const
    {
        // Object indexes start at 0 and file positions at 1, so index 0 is written as "1".
        if (!mIds)
            return QString::number(objectIndex + 1);
        if (mIds->isStringData())
            return mIds->strvalue(objectIndex);
        // The dialog offers only datasets with a value for every object.
        VELT_ASSERT_MSG(!mIds->isMissing(objectIndex), "id value missing");
        return WeightsFileWriter::NumericId(mIds->value(objectIndex));
    }

private:
    std::unique_ptr<VELT_ConstDataContainer> mIds;
};

} // namespace

WeightsFileWriter::WeightsFileWriter(AdjacencySet& set, MGeoVectorData& geography, qint64 time, int idDataset)
    : mSet(set), mGeography(geography), mTime(time), mIdDataset(idDataset)
{
}

QString WeightsFileWriter::NumericId(double value)
{
    constexpr double exactLimit = 9007199254740992.0; // 2^53: every integer up to it is a double
    // The tests come before the cast, since converting a NaN or a value too large for qint64 is
    // undefined. 1000000.0 is written "1000000", where the general format below would give
    // "1e+06"; 0.1 takes that format and stays "0.1".
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= exactLimit)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

WeightsFileWriter::Result WeightsFileWriter::Write(const QString& path, Format format)
{
    const unsigned n = mGeography.GetObjectCount();
    const ObjectNames name(mIdDataset, mTime);
    // Returns before the file is opened with Truncate, so an existing file at this path keeps its
    // content.
    if (name.HasBlankId(n, mBlankId))
        return BlankInId;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return CannotOpen;
    MVectorDataSource* source = mGeography.GetVectorDataSource();
    QTextStream out(&file);
    VELT_Progress progress("Spatial weights export", "Exporting spatial weights set...", "Cancel");

    // GAL counts the geography's objects, GWT those of its data source.
    const unsigned headerCount = format == Gal ? n : (source ? source->GetObjectCount() : n);
    // With 100 objects the first line is "100" by position, or "0 100", the geography's name and
    // the id dataset's name when ids are used.
    if (mIdDataset >= 0)
        out << "0 " << headerCount << ' ' << mGeography.GetName() << ' ' << source->GetDisplayName(mIdDataset) << '\n';
    else
        out << headerCount << '\n';

    const VELT_MissingData none;
    QVector<neighborDatum> row;
    for (unsigned i = 0; i < n; ++i) {
        // The same vector serves each object, so the previous object's neighbours must go first.
        row.clear();
        const bool hasRow = mSet.GetSpatialWeights(i, mTime, row, none, true) && !row.isEmpty();
        if (format == Gal) {
            if (!hasRow) {
                // GAL lists objects without neighbours too: a count of 0 and an empty neighbour
                // line keep two lines for each object.
                out << name(int(i)) << " 0\n\n";
                continue;
            }
            // The count must match the names on the next line, so repeats are dropped and the
            // first-seen order is kept. Neighbour indexes 4, 2, 4 of object 0 give "1 2" and then
            // "5 3" by position.
            QSet<int> distinct;
            QStringList neighbours;
            for (const neighborDatum& neighbour : row)
                if (!distinct.contains(neighbour.id)) {
                    distinct.insert(neighbour.id);
                    neighbours.append(name(neighbour.id));
                }
            out << name(int(i)) << ' ' << distinct.size() << '\n' << neighbours.join(QLatin1Char(' ')) << '\n';
        } else {
            // GWT has one line for each pair, so an object without neighbours does not appear.
            if (!hasRow)
                continue;
            // A neighbour listed twice is written once, with its later weight.
            QMap<int, double> weights;
            // The map also sorts by neighbour index: for object 0, (4, 0.2), (2, 0.5), (4, 0.3)
            // give "1 3 0.5" and then "1 5 0.3".
            for (const neighborDatum& neighbour : row)
                weights.insert(neighbour.id, double(neighbour.weight));
            for (auto it = weights.cbegin(); it != weights.cend(); ++it)
                out << name(int(i)) << ' ' << name(it.key()) << ' ' << Weight(it.value()) << '\n';
        }
        // Widened to 64 bits because i * 100 would pass the 32-bit range for very large
        // geographies.
        VELT_Progress::UpdateProgress(int(qint64(i) * 100 / n), nullptr);
        if (VELT_Progress::ProgressBarCanceled()) {
            // The stream holds text in its own buffer, so it is emptied while the file is still
            // open; the file is then closed and removed.
            out.flush();
            file.close();
            file.remove();
            return Cancelled;
        }
    }
    out.flush();
    file.close();
    return Written;
}
