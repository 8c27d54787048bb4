/*
 * Turns the rows of a table into points and datasets, as a new geography or merged into an
 * existing one. Run drives the steps: Prepare fixes the mode and the columns to read, ReadRows
 * keeps the usable rows, BuildGeometry makes chains of their points, and Apply creates the
 * datasets and stores the values. A row's position k among the accepted rows ties its point,
 * stamp, id and cells together through all steps, so these must grow in step. Apply is the first
 * step to change the project.
 */
#include "importers/TableImport.h"

#include "ApplicationNames.h"
#include "base/ProgramServices.h"
#include "importers/ImportPrompts.h"
#include "importers/ImportSteps.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "Kestrels.h"
#include "geography/MGeoVectorData.h"
#include "MVectorDataSource.h"
#include "importers/TableRows.h"
#include "VELTBuilder.h"
#include "VELT_Progress.h"
#include "importers/VectorFileImporter.h"
#include "velt_error.h"

#include <QDateTime>

#include <climits>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

namespace {
// These codes serve both as the field types of the table and as the dataset types of the data
// source: CreateDatasets compares the two directly and passes a field's type on to
// NewVectorDataset.
constexpr int kDecimal = 1;
constexpr int kInteger = 2;
constexpr int kText = 4;
// The number of row numbers a message lists before it ends in dots.
constexpr int kListedRows = 10;

// False only when a progress box is in use and its update asks to stop, so an import without a box
// is never cancelled here.
bool Progress(int percent, const char* text)
{
    return !VELT_Progress::UsingProgressBar() || VELT_Progress::UpdateProgress(percent, text);
}

// A total of 0 gives 0, and the result is held to 0 to 100 because the row count is only a hint:
// 300 rows done of a hinted 200 would be 150 percent and is shown as 100.
int Percent(qint64 done, qint64 total) { return total > 0 ? int(qBound<qint64>(0, done * 100 / total, 100)) : 0; }

// An integer from the cell's leading sign and digits; false without digits or beyond 32 bits.
bool LeadingInteger(const QString& text, int& value)
{
    int i = 0;
    const int size = text.size();
    const bool negative = i < size && text[i] == QLatin1Char('-');
    if (i < size && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    const int firstDigit = i;
    qint64 number = 0;
    // Stops at the first character that is no ASCII digit, so "20240131 00:00" reads as 20240131.
    // Digits of other scripts also pass isDigit, and subtracting '0' would turn them into wrong
    // numbers, hence the limit of 128.
    for (; i < size && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        number = number * 10 + (text[i].unicode() - '0');
        // Leaving as soon as the number passes 2147483648 keeps a long run of digits from
        // overflowing 64 bits. The limit is one above INT_MAX so that -2147483648 can still be
        // read; the same digits without the minus are refused by the range check below.
        if (number > qint64(INT_MAX) + 1)
            return false;
    }
    if (i == firstDigit)
        return false;
    number = negative ? -number : number;
    if (number < INT_MIN || number > INT_MAX)
        return false;
    value = int(number);
    return true;
}

bool FiniteDecimal(const QString& text, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

// A coordinate the geometry can take: the geometry library reads back no point beyond 1e150, since
// its exact predicates multiply several coordinates.
bool Coordinate(const QString& text, double& value) { return FiniteDecimal(text, value) && std::fabs(value) <= 1e150; }

// Twelve rows give the first ten numbers followed by "...", ten rows give all of them without
// dots.
QString RowList(const QList<int>& rows)
{
    QStringList numbers;
    for (int i = 0; i < rows.size() && i < kListedRows; ++i)
        numbers.append(QString::number(rows[i]));
    return numbers.join(QStringLiteral(", ")) + (rows.size() > kListedRows ? QStringLiteral("...") : QString());
}

// File, field and geography names go through this on their way into the report, so that a "<" in a
// name is shown and not read as markup.
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }
} // namespace

TableImport::TableImport(TableRows& rows, const QVector<int>& columns, const QStringList& names,
                         const QVector<int>& types, const QString& fileName, const Texts& texts)
    : mRows(rows), mColumns(columns), mNames(names), mTypes(types), mFileName(fileName), mTexts(texts)
{
    // Turns the field order around: for the columns 3 and 7 it maps 3 to 0 and 7 to 1, the
    // positions at which names and types are found.
    for (int i = 0; i < mColumns.size(); ++i)
        mFieldOfColumn.insert(mColumns[i], i);
}

TableImport::~TableImport() = default;

int TableImport::TypeOf(int column) const
{
    // A column the file does not offer counts as text.
    const int i = mFieldOfColumn.value(column, -1);
    return i < 0 ? kText : mTypes[i];
}

QString TableImport::NameOf(int column) const
{
    const int i = mFieldOfColumn.value(column, -1);
    return i < 0 ? QString() : mNames[i];
}

void TableImport::Warn(const QString& title, const QString& text) const { ImportPrompts::warning(title, text); }

// Works out the mode from the options before any row is read. There must be an existing geography,
// a pair of coordinate columns, or both. Groups made up here also go back to the caller through
// the reference, and the message is left empty, which ReadRows relies on.
bool TableImport::Prepare(QList<DatasetGroup>& groups, QString& message)
{
    const ImportOptions& o = mOptions;
    // The stamp of every row whose time does not come from fields; without a geography stamp it
    // stands at 0.
    mStaticStamp = o.geographyTimeStamp.isValid() ? o.geographyTimeStamp : TimeStamp(qint64(0));
    // The import is static when time comes neither from fields nor from a geography stamp, and an
    // existing geography has to agree with that.
    mImportStatic = !o.timeStampsFromFields && !o.geographyTimeStamp.isValid();
    VELT_ASSERT_MSG(!o.existingGeo || o.existingGeo->IsStatic() == mImportStatic,
                    "!existingGeo or existingGeo->IsStatic() == mImportStatic");
    // Without groups from the caller each column becomes a group of its own, named after its
    // field.
    if (o.useDatasetGroups && groups.isEmpty()) {
        for (int i = 0; i < mColumns.size(); ++i) {
            DatasetGroup group;
            group.name = mNames[i];
            group.fields.append(ImportField { mNames[i], mColumns[i], mTypes[i], mStaticStamp });
            groups.append(group);
        }
    }
    // Left empty when no datasets are wanted, so that the later loops over the groups do nothing.
    mGroups = o.useDatasetGroups ? groups : QList<DatasetGroup>();
    mMerging = o.existingGeo != nullptr;
    mCreating = o.xColumn >= 0 && o.yColumn >= 0;
    VELT_ASSERT_MSG(mMerging || mCreating, "mergingFile or creatingGeography");
    // Ids are needed to find the existing object of a row, or to gather rows of different times
    // into one object. A plain new geography needs none, as each row is its own object.
    mIds = mMerging || o.timeStampsFromFields;
    // Without an id column the row number takes the place of the id.
    mByRow = mIds && o.idColumn < 0;
    mAccepted = AcceptedRows(mCreating, o.timeStampsFromFields, mIds, mStaticStamp);

    // Every column the import reads must be one the file offers.
    QList<int> used;
    if (mIds && !mByRow)
        used << o.idColumn;
    if (mCreating)
        used << o.xColumn << o.yColumn;
    if (o.timeStampsFromFields) {
        if (o.timeFormat == DateOnly || o.timeFormat == DateAndTime)
            used << o.startDateColumn << o.endDateColumn;
        if (o.timeFormat != DateOnly)
            used << o.startTimeColumn << o.endTimeColumn;
    }
    for (const DatasetGroup& group : mGroups) {
        for (const ImportField& field : group.fields) {
            used << field.column;
            // A column used by several groups is stored once and read by each of its targets.
            if (!mValues.contains(field.column)) {
                mValues[field.column].type = TypeOf(field.column);
                mValueColumns.append(field.column);
            }
        }
    }
    // AcceptRow and StoreCells index the cells by these numbers without a further check, so a
    // foreign column has to be caught here.
    for (int column : used)
        VELT_ASSERT_MSG(mFieldOfColumn.contains(column), "column of the file");
    if (mMerging && !mByRow && !o.existingIdDs.isValid())
        VELT_FAIL("existingIdDs.isValid()");

    bool ok = false;
    // The code is parsed once as integer and once as decimal: "-999" is valid for both, "-99.5"
    // only for decimals, and "NA" for neither, so that it can match text cells only.
    mIntegerCode = o.missingValueCode.trimmed().toLongLong(&ok);
    mIntegerCodeValid = o.useMissingValueCode && ok;
    mDecimalCode = o.missingValueCode.trimmed().toDouble(&ok);
    mDecimalCodeValid = o.useMissingValueCode && ok;
    message.clear();
    return true;
}

// NextRow returns false both at the end and on an error; only the message tells them apart, so it
// must be empty when the loop starts.
bool TableImport::ReadRows(QString& message)
{
    if (!mRows.Rewind(message))
        return false;
    if (VELT_Progress::UsingProgressBar())
        VELT_Progress::SetProgressText("Reading objects...");
    const int hint = mRows.RowCountHint();
    QStringList cells;
    int number = 0;
    while (mRows.NextRow(cells, number, message)) {
        if (!AcceptRow(cells, number, message))
            return false;
        // Asks for progress and cancellation only at row numbers that are multiples of 1024.
        if ((number & 0x3FF) == 0 && !Progress(Percent(number, hint), "Reading objects...")) {
            message = QStringLiteral("Import process canceled");
            return false;
        }
    }
    return message.isEmpty();
}

// Returns false only when the whole import has to stop. A row that cannot be used is noted by its
// number under one reason and the result is true, so reading goes on. Nothing is appended to the
// accepted rows, the id rows or the columns before the id, stamp and point checks have passed,
// which keeps the position k the same in all of them.
bool TableImport::AcceptRow(const QStringList& cells, int number, QString& message)
{
    const ImportOptions& o = mOptions;
    TimeStamp stamp = mStaticStamp;
    QPointF point;
    MDatum id;
    QString idText;
    if (mIds && !mByRow) {
        idText = cells[o.idColumn];
        if (idText.isEmpty()) {
            mNoIds.append(number);
            return true;
        }
    }
    // When the rows supply a stamp of their own, the date and time columns are not read at all.
    if (o.timeStampsFromFields && mRows.CurrentRowStamp(stamp)) {
        if (!stamp.isValid()) {
            mBadStamps.append(number);
            return true;
        }
    } else if (o.timeStampsFromFields) {
        const bool dates = o.timeFormat == DateOnly || o.timeFormat == DateAndTime;
        const bool times = o.timeFormat != DateOnly;
        int startDate = -1;
        int endDate = -1;
        int startTime = -1;
        int endTime = -1;
        // A date of 0 counts as no date, while a time of 0 is accepted. Parts the time format does
        // not use stay at -1.
        const bool read = (!dates
                           || (LeadingInteger(cells[o.startDateColumn], startDate)
                               && LeadingInteger(cells[o.endDateColumn], endDate) && startDate != 0 && endDate != 0))
                          && (!times
                              || (LeadingInteger(cells[o.startTimeColumn], startTime)
                                  && LeadingInteger(cells[o.endTimeColumn], endTime)));
        if (!read
            || !VectorFileImporter::MakeTimeStamp(TimeFormat(o.timeFormat), o.inclusiveStart, o.inclusiveEnd, startDate,
                                                  startTime, endDate, endTime, stamp)) {
            mBadStamps.append(number);
            return true;
        }
    }
    if (mCreating) {
        double x = 0;
        double y = 0;
        // A coordinate that is no number is no point at 0.
        if (!Coordinate(cells[o.xColumn], x) || !Coordinate(cells[o.yColumn], y)) {
            mNoPoints.append(number);
            return true;
        }
        point = QPointF(x, y);
        // Both ends of the stamp go in as the third coordinate, so the extent given to the builder
        // covers the time of the points as well as their place.
        mExtent.ExpandToInclude(PtAtT { x, y, double(stamp.startTime) });
        mExtent.ExpandToInclude(PtAtT { x, y, double(stamp.endTime) });
    }
    if (mIds) {
        if (mByRow) {
            // Row 5 gets id 4, which matches the object indices from 0 that MapExistingIds enters
            // when merging by row.
            id = MDatum(number - 1);
        } else {
            // The id takes the type of the id column, as MapExistingIds does with the existing
            // values, so that both sides compare as the same kind.
            id = MDatum(idText);
            VectorFileImporter::ConvertDatumToDataType(id, TypeOf(o.idColumn));
        }
    }
    // Positions of rows are ints, so one more row could not be numbered.
    if (mAccepted.Size() == INT_MAX) {
        message = QStringLiteral("The file holds too many rows.");
        return false;
    }
    // Must come before the Append below: the size is still the position this row is about to get,
    // so after three accepted rows it enters k = 3.
    if (mIds)
        mIdRows[id].append(mAccepted.Size());
    mAccepted.Append(point, stamp, id);
    StoreCells(cells);
    return true;
}

// Adds one entry to each value column for the row, even for a blank or unreadable cell; leaving
// one out would shift the values of all later rows.
void TableImport::StoreCells(const QStringList& cells)
{
    for (int column : mValueColumns) {
        Column& values = mValues[column];
        const QString& text = cells[column];
        const int k = values.present.size();
        values.present.resize(k + 1);
        bool present = !text.isEmpty();
        switch (values.type) {
        case kDecimal: {
            double value = 0;
            present = present && FiniteDecimal(text, value);
            values.decimals.append(value);
            break;
        }
        case kInteger: {
            bool ok = false;
            const qlonglong value = text.toLongLong(&ok);
            // Integers beyond 32 bits are refused rather than cut.
            present = present && ok && value >= INT_MIN && value <= INT_MAX;
            // The 0 only fills the place of an absent value; the present bit is what tells it from
            // a real 0.
            values.integers.append(present ? int(value) : 0);
            break;
        }
        // An empty text is appended too but counts as absent.
        default: values.texts.Append(text); break;
        }
        values.present.setBit(k, present);
    }
}

// A row shows up under a single reason, because AcceptRow leaves at the first check that fails, in
// the order id, stamp, coordinates.
QString TableImport::SkipReport() const
{
    const bool formulas = mTexts.formulaCells;
    QString report;
    if (!mBadStamps.isEmpty())
        report += QStringLiteral("Some rows were skipped due to invalid time stamps.  Row numbers in file: ")
                  + RowList(mBadStamps) + QLatin1Char('\n');
    if (!mNoPoints.isEmpty())
        report += QStringLiteral("Some rows were skipped because their x or y coordinate fields are empty")
                  + (formulas ? QStringLiteral(" or contain formulas") : QString())
                  + QStringLiteral(".  Row numbers in file: ") + RowList(mNoPoints) + QLatin1Char('\n');
    if (!mNoIds.isEmpty())
        report += QStringLiteral("Some rows were skipped because the ID field is empty")
                  + (formulas ? QStringLiteral(" or contains a formula") : QString())
                  + QStringLiteral(".  Row numbers in file: ") + RowList(mNoIds) + QLatin1Char('\n');
    return report;
}

// The format's own text is used when just one of stamps and coordinates caused skipped rows and
// such a text exists; otherwise the general message is given.
QString TableImport::NoRowsMessage() const
{
    if (!mBadStamps.isEmpty() && mNoPoints.isEmpty() && !mTexts.noStamps.isEmpty())
        return mTexts.noStamps;
    if (mBadStamps.isEmpty() && !mNoPoints.isEmpty() && !mTexts.noCoordinates.isEmpty())
        return mTexts.noCoordinates;
    return mTexts.noRows;
}

// Enters the chain of each existing object under its id, for AddRowsToChains and MapRowsToObjects
// to look up. Objects with a missing id are left out and so cannot be matched; when two objects
// share a value, the later one takes it.
bool TableImport::MapExistingIds(QString& message)
{
    MVectorData* geography = mOptions.existingGeo;
    MVectorDataSource* source = geography->GetVectorDataSource();
    VELT_ASSERT_MSG(source, "vds");
    const int idType = TypeOf(mOptions.idColumn);
    const unsigned count = geography->GetObjectCount();
    for (unsigned i = 0; i < count; ++i) {
        if (mByRow) {
            mChainOfId.insert(MDatum(int(i)), geography->GetKestreletId(i));
            continue;
        }
        MDatum id = source->GetIdDataValue(mOptions.existingIdDs, 0, i);
        if (id.IsMissing())
            continue;
        VectorFileImporter::ConvertDatumToDataType(id, idType);
        mChainOfId.insert(id, geography->GetKestreletId(i));
    }
    // Reached when the geography has no objects or none of them has an id value.
    if (mChainOfId.isEmpty()) {
        message = QStringLiteral("The id dataset holds no values to match.");
        return false;
    }
    return true;
}

// Asked only when a merge also brings coordinates, since only then is the geometry of the existing
// geography replaced.
bool TableImport::AskBeforeReplacing()
{
    return ImportSteps::ConfirmGeometryReplacement(*dynamic_cast<MGeoVectorData*>(mOptions.existingGeo),
                                                   QStringLiteral("points"));
}

// Builds the points into a store that still belongs to the caller; nothing in the project changes
// here. On a merge the builder starts from the existing store, so that rows can extend its chains.
bool TableImport::BuildGeometry(std::unique_ptr<Kestrels>& store, QString& message)
{
    const ImportOptions& o = mOptions;
    if (VELT_Progress::UsingProgressBar())
        VELT_Progress::SetProgressText("Importing file...");
    VELTBuilder builder(mExtent, mMerging ? o.existingGeo->GetKestrels() : nullptr, nullptr);
    if (!(mIds ? AddRowsToChains(builder, message) : AddPointChains(builder, message)))
        return false;
    // The builder holds the points and the rows' order among the ids now.
    mAccepted.DropPoints();
    // Swapping with an empty temporary releases the map's memory before the geometry is finished.
    // The stamps and ids in mAccepted have to stay, since MapRowsToObjects and ReadSeries still
    // need them.
    QMap<MDatum, QList<int>>().swap(mIdRows);
    if (VELT_Progress::UsingProgressBar())
        VELT_Progress::SetProgressText("Finishing geography import...");
    // The finished store is handed over as it is, not written out and read back.
    store = builder.FinishGeography(&VELT_Progress::CheckForCancel);
    // No store means that the user cancelled while the geometry was being finished.
    if (!store) {
        message = QStringLiteral("Import canceled.");
        return false;
    }
    return true;
}

// The way without ids: each row becomes a chain numbered by its position k, which MapRowsToObjects
// counts on. Stamps from fields would require ids, so all rows here share the static stamp and the
// first one's range serves for all. Run has already refused an empty import, so row 0 exists.
bool TableImport::AddPointChains(VELTBuilder& builder, QString& message)
{
    constexpr int kBatch = 1 << 16;
    const TimeStamp& stamp = mAccepted.Stamp(0);
    const timeRange range(double(stamp.startTime), double(stamp.endTime), stamp.inclusiveStart, stamp.inclusiveEnd);
    std::vector<VELTBuilder::PointObservation> batch;
    batch.reserve(size_t(qMin(kBatch, mAccepted.Size())));
    for (int k = 0; k < mAccepted.Size(); ++k) {
        batch.push_back(VELTBuilder::PointObservation { k, mAccepted.Point(k), range });
        // Hands over a batch when it is full or the rows end: 150000 rows go in as 65536, 65536
        // and 18928.
        if (int(batch.size()) < kBatch && k + 1 < mAccepted.Size())
            continue;
        VELT_ASSERT_MSG(builder.AddPointChains(batch), "builder.AddPointChains(batch)");
        batch.clear();
        if (!Progress(Percent(k, mAccepted.Size()), nullptr)) {
            message = QStringLiteral("Import process canceled.");
            return false;
        }
    }
    return true;
}

// Goes through the rows id by id. An id found among the existing objects extends their chain; an
// unknown one starts a new chain with its first usable row, and the rows after it join that chain.
bool TableImport::AddRowsToChains(VELTBuilder& builder, QString& message)
{
    const bool newWins = mOptions.newObjectsTakePrecedence;
    int added = 0;
    int done = 0;
    for (auto it = mIdRows.constBegin(); it != mIdRows.constEnd(); ++it, ++done) {
        for (int k : it.value()) {
            const TimeStamp& stamp = mAccepted.Stamp(k);
            const timeRange range(double(stamp.startTime), double(stamp.endTime), stamp.inclusiveStart,
                                  stamp.inclusiveEnd);
            auto* point = new KRPoint(mAccepted.Point(k).x(), mAccepted.Point(k).y());
            const MDatum& id = mAccepted.Id(k);
            const auto known = mChainOfId.constFind(id);
            KRObjectChain* chain = known != mChainOfId.constEnd()
                                       ? builder.AddObjectsToChain(known.value(), { point }, { range }, newWins)
                                       : builder.CreateChain({ point }, { range }, -1);
            // Without a chain the builder has not taken the point over, so it is freed here and
            // the row is passed by.
            if (!chain) {
                delete point;
                continue;
            }
            ++added;
            // Recorded at once, so that the next row of this id finds the chain: with rows 0 and 5
            // under one new id, row 0 creates it and row 5 is added to it.
            if (known == mChainOfId.constEnd())
                mChainOfId.insert(id, chain->GetId());
        }
        if (!Progress(Percent(done, mIdRows.size()), nullptr)) {
            message = QStringLiteral("Import process canceled.");
            return false;
        }
    }
    // Every single point was refused, so there is no geometry to finish.
    if (added == 0) {
        message = QStringLiteral("No valid points were found");
        return false;
    }
    return true;
}

// Finds or makes the dataset of each group and records a target of column, dataset and stamp for
// each field, which ReadValues works through later. It runs in two passes, first matching and
// counting, then creating, so that a refusal for lack of room leaves no dataset behind.
bool TableImport::CreateDatasets(MVectorDataSource& source, int geographyId, const QList<DatasetGroup>& groups,
                                 QString& message)
{
    const bool series = mOptions.timeStampsFromFields;
    // Rows with stamps of their own give each object a series over time; otherwise a field fills
    // one slice at its stamp.
    const MVectorDataset::StorageType storage = series ? MVectorDataset::TimeSeries : MVectorDataset::TimeSlice;
    // The existing datasets by their names ignoring case, each name's in id order.
    QHash<QString, QList<DataId>> existing;
    if (mMerging && mOptions.mergeByName) {
        for (const DataId& id : source.GetDatasetIds())
            existing[source.GetDisplayName(id).toCaseFolded()].append(id);
    }
    // Each group's dataset: the first existing one that matches, or -1 for a new one.
    QVector<int> targets;
    int needed = 0;
    for (const DatasetGroup& group : groups) {
        int dataset = -1;
        for (const DataId& id : existing.value(group.name.toCaseFolded())) {
            int existingType = 0;
            const MVectorDataset* candidate = source.GetVectorDataset(id);
            // Name, type and storage must all agree. A decimal group "rate" matches an existing
            // decimal "Rate" of the same storage, but not a text one, and then gets a new dataset.
            if (!group.fields.isEmpty() && candidate && source.GetDataType(id, existingType)
                && existingType == group.fields.first().dataType && candidate->GetStorageType() == storage) {
                dataset = id;
                break;
            }
        }
        targets.append(dataset);
        needed += dataset < 0 && !group.fields.isEmpty() ? 1 : 0;
    }
    // Refused before any is made: a geography numbers its datasets within 16 bits.
    const int next = source.GetNextDatasetId();
    // The low 16 bits of the next id tell how many numbers are used up: at 12, kMostDatasets - 12
    // are left. When the next id already belongs to another geography, there is no room at all.
    const int free = DataId(next).GeoId() == geographyId ? ImportSteps::kMostDatasets - (next & 0xFFFF) : 0;
    if (needed > free) {
        message = ImportSteps::NoMoreDatasetsMessage();
        return false;
    }
    QSet<int> merged;
    for (int g = 0; g < groups.size(); ++g) {
        const DatasetGroup& group = groups[g];
        if (group.fields.isEmpty())
            continue;
        int dataset = targets[g];
        // Two groups may lead to the same existing dataset, which is still listed only once as
        // merged.
        if (dataset >= 0 && !merged.contains(dataset)) {
            merged.insert(dataset);
            mDatasets.merged.append(dataset);
        }
        if (dataset < 0) {
            // Taken before the first dataset is made, because the next id moves on with it.
            if (mDatasets.created.isEmpty())
                mDatasets.firstCreated = source.GetNextDatasetId();
            // In a new geography a series made of a single field is named after the field, and in
            // all other cases the group gives the name.
            const bool fieldName = series && !mMerging && group.fields.size() == 1;
            dataset = source.NewVectorDataset(fieldName ? group.fields.first().name : group.name,
                                              group.fields.first().dataType, storage, 1);
            VELT_ASSERT_MSG(dataset >= 0, "dataset id");
            mDatasets.created.append(dataset);
        }
        for (const ImportField& field : group.fields) {
            mDatasets.targets.append(ImportSteps::Target { field.column, dataset, field.stamp });
            mDatasets.fields[dataset].append(field);
        }
    }
    return true;
}

// Gives each accepted row the index of its object. Rows with a coded id, an unmatched id or a
// chain without an object get none, and the value readers pass over them.
void TableImport::MapRowsToObjects(const QHash<int, int>& objectOfChain)
{
    QSet<QString> unmatched;
    for (int k = 0; k < mAccepted.Size(); ++k) {
        // Without ids each row made the chain of its number.
        int chain = k;
        if (mIds) {
            const MDatum& id = mAccepted.Id(k);
            const MDatum::DataTypes kind = id.type();
            // An id equal to the missing value code means that the row has no id, so it is left
            // out without being reported as unmatched.
            const bool code = (kind == MDatum::Integer && mIntegerCodeValid && qint64(quint64(id)) == mIntegerCode)
                              || (kind == MDatum::Double && mDecimalCodeValid && double(id) == mDecimalCode)
                              || (kind == MDatum::Text && mOptions.useMissingValueCode
                                  && id.toString(INT_MAX) == mOptions.missingValueCode);
            if (code)
                continue;
            chain = mChainOfId.value(id, -1);
            if (chain < 0) {
                const QString text = id.toString(8);
                // Each unmatched id is listed once, in the order of the rows, however many rows
                // carry it.
                if (!unmatched.contains(text)) {
                    unmatched.insert(text);
                    mUnmatched.append(text);
                }
                continue;
            }
        }
        const int object = objectOfChain.value(chain, -1);
        if (object >= 0)
            mAccepted.SetObject(k, object);
    }
}

// Compares in the column's own type: with the code "-999" a decimal cell "-999.0" is a match,
// while a text column needs exactly the same characters.
bool TableImport::IsCode(const Column& column, int k) const
{
    switch (column.type) {
    case kDecimal: return mDecimalCodeValid && column.decimals[k] == mDecimalCode;
    case kInteger: return mIntegerCodeValid && column.integers[k] == mIntegerCode;
    default: return mOptions.useMissingValueCode && column.texts.View(k) == QStringView(mOptions.missingValueCode);
    }
}

// Callers check the present bit first, since an absent entry holds only a filler.
MDatum TableImport::Value(const Column& column, int k) const
{
    switch (column.type) {
    case kDecimal: return MDatum(column.decimals[k]);
    case kInteger: return MDatum(column.integers[k]);
    default: return MDatum(column.texts.At(k));
    }
}

namespace {
// A value converted to the dataset's type; false when it has no value of that type.
bool AsType(MDatum value, double& out)
{
    // The datum is a copy, so converting it in place leaves the caller's value alone.
    VectorFileImporter::ConvertDatumToDataType(value, kDecimal);
    out = double(value);
    return std::isfinite(out);
}

bool AsType(MDatum value, int& out)
{
    // Text is parsed here as a whole number so that bad text is noticed: "3.7" and "abc" fail to
    // parse, and "3000000000" is refused by the 32-bit range.
    if (value.type() == MDatum::Text) {
        bool ok = false;
        const qlonglong parsed = QString::fromUtf8(value.byteArray()).toLongLong(&ok);
        out = int(parsed);
        return ok && parsed >= INT_MIN && parsed <= INT_MAX;
    }
    VectorFileImporter::ConvertDatumToDataType(value, kInteger);
    // Taken back as a signed 64-bit number, so that the range is checked before the cut to int can
    // hide an overflow.
    const qint64 parsed = qint64(quint64(value));
    out = int(parsed);
    return parsed >= INT_MIN && parsed <= INT_MAX;
}

bool AsType(MDatum value, QString& out)
{
    VectorFileImporter::ConvertDatumToDataType(value, kText);
    out = QString::fromUtf8(value.byteArray());
    return true;
}

// Collects the values of all objects now and returns a function that stores them later. valueOf
// refers to local variables of ReadSlice and must therefore be called here; the returned function
// holds copies only and works after the column has been dropped.
template <typename T>
ImportSteps::ValueStore Slice(int dataset, const TimeStamp& stamp, int objects,
                              const std::function<bool(int object, T& value)>& valueOf, bool replace)
{
    QVector<T> values(objects);
    QSet<int> missing;
    for (int o = 0; o < objects; ++o) {
        if (!valueOf(o, values[o]))
            missing.insert(o);
    }
    return [=](MVectorDataSource& source) {
        VELT_ASSERT_MSG(source.AddTimeSliceValues(dataset, 0, stamp, values, missing, replace, true), "No data added");
    };
}

// Like Slice, the returned function carries its own copy of the data; it makes one call for each
// object that has values.
template <typename T>
ImportSteps::ValueStore Series(int dataset, const QMap<int, QVector<QPair<TimeStamp, T>>>& series, bool replace)
{
    return [=](MVectorDataSource& source) {
        for (auto it = series.constBegin(); it != series.constEnd(); ++it)
            source.AddTimeSeriesValues(dataset, 0, unsigned(it.key()), it.value(), replace, true);
    };
}
} // namespace

// Reads the column by its own type but delivers the type of the target dataset, with AsType
// converting between them.
ImportSteps::ValueStore TableImport::ReadSlice(MVectorDataSource& source, const ImportSteps::Target& target,
                                               int objects)
{
    const Column& column = mValues[target.column];
    int type = 0;
    source.GetDataType(target.dataset, type);
    // Of an object's rows, the last with a value decides; a blank or coded cell on any of them
    // leaves the object missing unless the table's blanks leave earlier values alone. Objects
    // without a row are missing.
    QVector<int> rowOf(objects, -1);
    QBitArray blanked(objects);
    for (int k = 0; k < mAccepted.Size(); ++k) {
        const int object = mAccepted.Object(k);
        if (object < 0)
            continue;
        // For an object with "5" in one row and a blank in a later one, rowOf keeps the row of the
        // "5" while the blank marks the object. It ends up missing, or gets 5 if the table's
        // blanks keep earlier values.
        if (column.present.testBit(k) && !IsCode(column, k))
            rowOf[object] = k;
        else if (!mTexts.blanksKeepEarlierValues)
            blanked.setBit(object);
    }
    // Has to be tested before Value is called, because rowOf is -1 for an object without a usable
    // row.
    auto present = [&](int object) { return rowOf[object] >= 0 && !blanked.testBit(object); };
    const bool replace = mOptions.newDataTakesPrecedence;
    switch (type) {
    case kDecimal:
        return Slice<double>(
            target.dataset, target.stamp, objects,
            [&](int o, double& v) { return present(o) && AsType(Value(column, rowOf[o]), v); }, replace);
    case kInteger:
        return Slice<int>(
            target.dataset, target.stamp, objects,
            [&](int o, int& v) { return present(o) && AsType(Value(column, rowOf[o]), v); }, replace);
    default:
        return Slice<QString>(
            target.dataset, target.stamp, objects,
            [&](int o, QString& v) { return present(o) && AsType(Value(column, rowOf[o]), v); }, replace);
    }
}

// Each row adds a sample under its own stamp. A blank, coded or unconvertible cell adds none, and
// unlike in a slice it does not affect the object's other rows.
ImportSteps::ValueStore TableImport::ReadSeries(MVectorDataSource& source, const ImportSteps::Target& target)
{
    const Column& column = mValues[target.column];
    int type = 0;
    source.GetDataType(target.dataset, type);
    const bool replace = mOptions.newDataTakesPrecedence;
    // The argument only gives the type of the values: 0.0 selects double, 0 int and an empty
    // QString text.
    auto collect = [&](auto sample) {
        using T = decltype(sample);
        QMap<int, QVector<QPair<TimeStamp, T>>> series;
        for (int k = 0; k < mAccepted.Size(); ++k) {
            const int object = mAccepted.Object(k);
            T value;
            // The order of the tests matters: object and present bit come first, so that fillers
            // are neither compared with the code nor converted.
            if (object >= 0 && column.present.testBit(k) && !IsCode(column, k) && AsType(Value(column, k), value))
                series[object].append(qMakePair(mAccepted.Stamp(k), value));
        }
        return Series<T>(target.dataset, series, replace);
    };
    if (type == kDecimal)
        return collect(0.0);
    if (type == kInteger)
        return collect(0);
    return collect(QString());
}

// Turns each target into a function that will store its values, without storing any. False means
// that the user cancelled, and at that point no value has reached the data source.
bool TableImport::ReadValues(MVectorDataSource& source, int objects, QList<ImportSteps::ValueStore>& values)
{
    const QList<ImportSteps::Target>& targets = mDatasets.targets;
    for (int t = 0; t < targets.size(); ++t) {
        values.append(mOptions.timeStampsFromFields ? ReadSeries(source, targets[t])
                                                    : ReadSlice(source, targets[t], objects));
        // A column whose datasets have their values is of no more use.
        if (ImportSteps::LastTargetOfColumn(targets, t))
            mValues.remove(targets[t].column);
        if (!Progress(Percent(t + 1, targets.size()), "Importing datasets..."))
            return false;
    }
    return true;
}

// A merged dataset gets a note added, while a created one has its origin and descriptions set, so
// the history argument matters only for created ones.
void TableImport::Describe(MVectorDataSource& source, const QList<DataId>& datasets, bool merged,
                           const QString& history, const QString& now)
{
    for (const DataId& id : datasets) {
        const QString fields = ImportSteps::FieldNames(mDatasets.fields, id, merged);
        if (merged) {
            ImportSteps::NoteMerge(source, id, QStringLiteral("field(s)"), fields, mFileName, now);
            continue;
        }
        source.SetMetaData(id, QStringLiteral("Origin"), mFileName);
        source.SetLongDescription(id, history + QStringLiteral("Original data field(s): ") + fields
                                          + QStringLiteral("\n\n"));
        source.SetShortDescription(id, QStringLiteral("Original data field(s): ") + fields + QStringLiteral(" in ")
                                           + mFileName + (mMerging ? QStringLiteral("\n") : QString()));
    }
}

// Builds the log entry. Names from the file and the project are escaped because they may hold any
// characters.
QString TableImport::Report(MGeoVectorData& geography) const
{
    const ImportOptions& o = mOptions;
    QString report;
    if (mMerging && mByRow) {
        report = QStringLiteral("Merged %1, %2, with %3 (by row).")
                     .arg(mTexts.kind, Escaped(mFileName), Escaped(geography.GetName()));
    } else if (mMerging) {
        const MDataSource* source = geography.GetDataSource();
        report = QStringLiteral("Merged %1, %2, with %3 (id dataset = %4).")
                     .arg(mTexts.kind, Escaped(mFileName), Escaped(geography.GetName()),
                          Escaped(source->GetDisplayName(o.existingIdDs)));
    } else {
        report = QStringLiteral("Imported %1: %2.").arg(mTexts.kind, Escaped(mFileName));
    }
    report += QLatin1Char('\n');
    if (mCreating) {
        report += QStringLiteral("x-coordinate dataset: ") + Escaped(NameOf(o.xColumn)) + QLatin1Char('\n');
        report += QStringLiteral("y-coordinate dataset: ") + Escaped(NameOf(o.yColumn)) + QLatin1Char('\n');
    }
    // Without dataset groups there are no stamps or time fields to list.
    if (!o.useDatasetGroups)
        return report;
    // Stamps read from fields differ from row to row, so the fields are named in place of a stamp
    // for each dataset.
    if (o.timeStampsFromFields) {
        const bool dates = o.timeFormat == DateOnly || o.timeFormat == DateAndTime;
        const bool times = o.timeFormat != DateOnly;
        report += QStringLiteral("\nId field: ") + Escaped(NameOf(o.idColumn)) + QLatin1Char('.');
        if (dates)
            report += QStringLiteral("\nStart date field: ") + Escaped(NameOf(o.startDateColumn)) + QLatin1Char('.');
        if (times)
            report += QStringLiteral("\nStart time field: ") + Escaped(NameOf(o.startTimeColumn)) + QLatin1Char('.');
        if (dates)
            report += QStringLiteral("\nEnd date field: ") + Escaped(NameOf(o.endDateColumn)) + QLatin1Char('.');
        if (times)
            report += QStringLiteral("\nEnd time field: ") + Escaped(NameOf(o.endTimeColumn)) + QLatin1Char('.');
        return report;
    }
    return report + ImportSteps::DatasetStamps(mGroups, o.timeFormat);
}

// The order of the steps carries the promise that a failed or cancelled read changes nothing:
// options, rows, ids and geometry are dealt with first, then the user is asked, and Apply comes
// last. Running out of memory on the way becomes an ordinary error message.
bool TableImport::Run(const ImportOptions& options, QList<DatasetGroup>& groups, QString& message,
                      QList<DataId>& newDatasets, MGeoVectorData*& resultGeography)
{
    resultGeography = nullptr;
    newDatasets.clear();
    mOptions = options;
    try {
        // Everything up to the geometry reads: the project is not touched before it succeeds.
        if (!Prepare(groups, message) || !ReadRows(message))
            return false;
        if (mAccepted.IsEmpty()) {
            message = NoRowsMessage();
            return false;
        }
        // A new geography numbers its datasets within 16 bits; more groups are refused before it is made.
        int groups = 0;
        // Groups without fields are not counted, as CreateDatasets makes no dataset for them.
        for (const DatasetGroup& group : mGroups)
            groups += group.fields.isEmpty() ? 0 : 1;
        if (!mMerging && groups > ImportSteps::kMostDatasets) {
            message = ImportSteps::NoMoreDatasetsMessage();
            return false;
        }
        const QString skipped = SkipReport();
        // The format's own warning with the row numbers is shown only when bad stamps are the sole
        // reason for skipped rows; otherwise a general one points to the log.
        if (!mTexts.stampWarning.isEmpty() && !mBadStamps.isEmpty() && mNoPoints.isEmpty() && mNoIds.isEmpty())
            Warn(applicationName, mTexts.stampWarning + RowList(mBadStamps));
        else if (!skipped.isEmpty())
            Warn(QStringLiteral("Import warning"),
                 QStringLiteral("Some rows were skipped due to invalid or missing values\nSee the log for details."));
        if (VELT_Progress::UsingProgressBar()) {
            VELT_Progress::SetProgressText(mTexts.progress.constData());
            // Building the geometry takes the first half of the bar; on a merge with new points
            // Apply then goes on from 50 to 100.
            if (mCreating)
                VELT_Progress::SetProgressBarSubSection(0, 50);
        }
        // Has to precede BuildGeometry, which would otherwise find no existing chains and start a
        // new one for every id. A merge without coordinates needs the same map in
        // MapRowsToObjects.
        if (mMerging && mIds && !MapExistingIds(message))
            return false;
        std::unique_ptr<Kestrels> store;
        if (mCreating && !BuildGeometry(store, message))
            return false;
        // The new store is complete but still separate at this point, so a refusal simply drops
        // it.
        if (mMerging && mCreating && !AskBeforeReplacing()) {
            message = QStringLiteral("File import was canceled");
            return false;
        }
        return Apply(message, newDatasets, resultGeography, store, skipped);
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Insufficient memory");
        return false;
    }
}

QString TableImport::UnmatchedText() const { return ImportSteps::UnmatchedText(mUnmatched); }

// Brings the prepared rows into the geography: datasets first, then the objects of the rows, then
// all values read, and only then stored. In a merge without coordinates the store is null and the
// geometry stays as it is.
bool TableImport::Apply(QString& message, QList<DataId>& newDatasets, MGeoVectorData*& resultGeography,
                        std::unique_ptr<Kestrels>& store, const QString& skipped)
{
    const ImportOptions& o = mOptions;
    const bool progress = VELT_Progress::UsingProgressBar();
    // Owns a new geography until Publish takes it, so that each earlier return destroys it;
    // geography is the plain pointer used for both modes.
    std::unique_ptr<MGeoVectorData> created;
    MGeoVectorData* geography = nullptr;
    if (mMerging) {
        geography = dynamic_cast<MGeoVectorData*>(o.existingGeo);
        VELT_ASSERT_MSG(geography, "existingGeo");
        if (store && progress)
            VELT_Progress::SetProgressBarSubSection(50, 100);
    } else {
        // The store passes to the new geography here and is null from then on, whereas in a merge
        // it waits for StoreValues.
        created = ImportSteps::CreateGeography(o, store.release(), message);
        if (!created)
            return false;
        geography = created.get();
    }
    MVectorDataSource* source = geography->GetVectorDataSource();
    VELT_ASSERT_MSG(source, "vds");
    if (!CreateDatasets(*source, geography->GetId(), mGroups, message))
        return false;
    // A merged store replaces the geography's only once every value is read: a cancel until then
    // leaves the geography as it was.
    int objects = 0;
    {
        // Built from the new store if there is one, since merging may have added chains that the
        // geography does not know yet. The block frees the table before the values are read.
        const QHash<int, int> objectOfChain = ImportSteps::ObjectsOfChains(*geography, store.get());
        objects = objectOfChain.size();
        MapRowsToObjects(objectOfChain);
    }
    if (mMerging && !mUnmatched.isEmpty() && progress)
        Warn(QStringLiteral("Unmatched ids"), UnmatchedText());
    QList<ImportSteps::ValueStore> values;
    if (!ReadValues(*source, objects, values)) {
        ImportSteps::EndCancelled(*geography, o, mDatasets, message);
        return false;
    }
    if (!ImportSteps::StoreValues(*geography, store, objects, values, mDatasets, message))
        return false;

    ProgramServices* controller = &ProgramServices::Required();
    // Held back when rows were skipped for their coordinates, since the skip report can already
    // name formulas as the cause.
    if (mRows.FormulaCellsFound() && mNoPoints.isEmpty())
        Warn(QStringLiteral("Formula cells found"),
             QStringLiteral("Warning: Some cells were skipped because they contained formulas."));
    // A geography that showed dates only has to show times as well once stamps with times are
    // merged in.
    if (mMerging && o.timeFormat == DateAndTime && geography->GetTheTimeFormat() == DateOnly)
        geography->SetTimeFormat(DateAndTime);
    if (!mMerging && mImportStatic)
        geography->SetStatic(true);

    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("d MMM yyyy hh:mm:ss"));
    const QString event = (mMerging ? QStringLiteral("Merged with ") : QStringLiteral("Created from ")) + mFileName
                          + QStringLiteral(" on ") + now + QLatin1Char('\n');
    const QString header = mTexts.headerText.isEmpty()
                               ? QString()
                               : QStringLiteral("Header text: ") + mTexts.headerText + QLatin1Char('\n');
    // A merge adds to the history that is already there, while a new geography starts one.
    if (mMerging)
        geography->GetMetaData().addTextToTag(QStringLiteral("History"), event + header);
    else
        geography->GetMetaData().setTag(QStringLiteral("History"), event + header);
    Describe(*source, mDatasets.created, false, mMerging ? event + header : event, now);
    Describe(*source, mDatasets.merged, true, QString(), now);
    // Ownership of a new geography leaves this method here; the plain pointer goes on to serve the
    // report and the result.
    ImportSteps::Publish(*geography, std::move(created), mDatasets.created, mDatasets.merged);
    if (o.writeReport) {
        controller->AddToLog(Report(*geography), true);
        if (!skipped.isEmpty())
            controller->AddToLog(skipped, true);
    }
    // Only created datasets are returned to the caller; those merged into existing ones were
    // passed to Publish.
    newDatasets = mDatasets.created;
    resultGeography = geography;
    return true;
}
