/*
 * Writes a geography with its datasets as one feature class table of a file geodatabase, a row for
 * each object and time stamp at which the object is observed. Write opens or creates the
 * geodatabase, clears a table of the same name, builds an XML definition and turns it into the
 * library's table description. It then plans the rows in time order and inserts them in batches,
 * gathering the next batch's shapes while the current one is written. Field indexes are fixed by
 * the order in which fields enter the definition, so the two must change together. An Output
 * object owns the connection and undoes the work unless the last close succeeded.
 */
#include "geography/GeodatabaseExport.h"

#include "ExportTimeColumns.h"
#include "GDBOutput.h"
#include "HilbertTree.h"
#include "KRObjectChain.h"
#include "Kestrels.h"
#include "MVectorData.h"
#include "MVectorDataset.h"
#include "VELT_Progress.h"
#include "base/ProgramServices.h"
#include "geography/GeodatabaseTableDefinition.h"
#include "geography/GeographyExportRecords.h"
#include "velt_error.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

const char* const preparingText = "Preparing geography for export...";
const char* const exportingText = "Exporting to geodatabase...";
// Upper bound on progress calls in a pass. The step is count / 100 + 1, so 250 rows report at
// every third row, 84 times; the added 1 keeps the step from being zero for short passes.
const int reportsPerPass = 100;
// Rows whose shapes are gathered together.
const qint64 rowsPerBatch = 8192;

// One row: the object over one stamp, at the stamp's representative time.
struct Entry
{
    qint64 time;
    unsigned object;
    // Index into the object's own list of stamps, not a time; it means nothing without the object
    // beside it.
    int stamp;
};

void Warn(const QString& text) { ProgramServices::warningBox(QString::fromLatin1(GeodatabaseExport::title), text); }

// Makes a column name that is not yet in use, comparing in upper case so that names differing only
// in case also count as taken. With OBJID taken, a sanitized "ObjId" becomes "ObjId_2", then
// "ObjId_3"; the chosen name is recorded in the set for the next call.
QString FieldName(const QString& displayName, QSet<QString>& used)
{
    QString name = GeodatabaseTableDefinition::SanitizedName(displayName);
    if (name.isEmpty())
        name = QStringLiteral("Field");
    // A leading digit gets an underscore in front, so "2nd" becomes "_2nd". The empty case has to
    // be handled first, as at(0) needs a character.
    if (name.at(0).isDigit())
        name.prepend(QLatin1Char('_'));
    QString candidate = name;
    for (int n = 2; used.contains(candidate.toUpper()); ++n)
        candidate = name + QLatin1Char('_') + QString::number(n);
    used.insert(candidate.toUpper());
    return candidate;
}

QString ElementText(const QDomElement& parent, const char* name)
{
    return parent.firstChildElement(QLatin1String(name)).text();
}

// The table the definition describes, for the library that creates it: the fields after the
// object id and the shape, the geometry type, the coordinate system and the precision grid.
GDBOutput::Table TableOf(const QDomDocument& definition, const QDomElement& fieldArray)
{
    const QDomElement root = definition.documentElement();
    GDBOutput::Table table;
    table.name = ElementText(root, "Name");
    const QString shapeType = ElementText(root, "ShapeType");
    // Any name other than the two tested falls to 5.
    table.shapeType = shapeType == QLatin1String("esriGeometryPoint")      ? 1
                      : shapeType == QLatin1String("esriGeometryPolyline") ? 3
                                                                           : 5;
    for (QDomElement field = fieldArray.firstChildElement(QStringLiteral("Field")); !field.isNull();
         field = field.nextSiblingElement(QStringLiteral("Field"))) {
        const QString type = ElementText(field, "Type");
        // The geometry field carries the coordinate system and grid for the whole table. It and
        // the object id are left out of the field list, so index 0 is the first field after them,
        // which the indexes in Write rely on.
        if (type == QLatin1String("esriFieldTypeGeometry")) {
            const QDomElement reference = field.firstChildElement(QStringLiteral("GeometryDef"))
                                              .firstChildElement(QStringLiteral("SpatialReference"));
            table.wkt = ElementText(reference, "WKT");
            table.wkid = ElementText(reference, "WKID").toInt();
            table.xOrigin = ElementText(reference, "XOrigin").toDouble();
            table.yOrigin = ElementText(reference, "YOrigin").toDouble();
            table.xyScale = ElementText(reference, "XYScale").toDouble();
            table.xyTolerance = ElementText(reference, "XYTolerance").toDouble();
            continue;
        }
        if (type == QLatin1String("esriFieldTypeOID"))
            continue;
        // String is the fallback for a type that none of the tests below recognises.
        GDBOutput::Field::Kind kind = GDBOutput::Field::String;
        if (type == QLatin1String("esriFieldTypeInteger"))
            kind = GDBOutput::Field::Integer;
        else if (type == QLatin1String("esriFieldTypeDouble"))
            kind = GDBOutput::Field::Double;
        else if (type == QLatin1String("esriFieldTypeDate"))
            kind = GDBOutput::Field::Date;
        table.fields.append({ ElementText(field, "Name"), kind, ElementText(field, "Length").toInt() });
    }
    return table;
}

// What the export made goes again unless it was completed: the whole geodatabase when the export
// created it, otherwise the new table. Runs on every path out, internal errors included.
class Output
{
public:
    // The folder is kept because the destructor may have to open the geodatabase a second time.
    explicit Output(const QString& folder) : mFolder(folder) {}
    ~Output()
    {
        // Write has already closed the geodatabase by the time it calls Completed, so nothing is
        // left to do.
        if (mCompleted)
            return;
        // A geodatabase this export created holds nothing older, so it goes as a whole and its
        // table needs no separate removal.
        if (gdb.CreatedHere()) {
            gdb.RemoveCreated();
            return;
        }
        // A geodatabase closed by a failed write is opened again to take the table out.
        if (mTableCreated && (gdb.IsOpen() || gdb.Open(mFolder) == GDBOutput::Success))
            gdb.DeleteTable(mTable);
        gdb.Close();
    }
    // Called once the table exists. Before that the destructor only closes an existing
    // geodatabase, so a failure on the way there deletes no table through this path.
    void TableCreated(const QString& name)
    {
        mTable = name;
        mTableCreated = true;
    }
    void Completed() { mCompleted = true; }

    GDBOutput gdb;

private:
    QString mFolder;
    QString mTable;
    bool mTableCreated = false;
    bool mCompleted = false;
};

// The bounds of a stamp as the date fields take them: dates with their days, times of day on
// 30 December 1899 (day 0 of the format's own calendar).
void SetTime(GDBOutput& gdb, int field, TimeFormat format, qint64 t)
{
    // Plain numbers go into double fields, matching the field type Write chooses for this format;
    // the other formats go into date fields.
    if (format == PlainNumber) {
        gdb.SetDouble(field, double(t));
        return;
    }
    const TimeStamp instant(t, t, true, true);
    // Formats other than a time of day are asked for as date and time, so the date is in parts[0]
    // and the clock in parts[1] whatever the coarser format would show.
    const QVector<qint64> parts = ExportTimeColumns::Values(format == TimeOfDay ? TimeOfDay : DateAndTime, instant);
    qint64 date = 18991230;
    qint64 clock = 0;
    if (format == TimeOfDay)
        clock = parts[0];
    else {
        date = parts[0];
        // Formats with no time of day are written at midnight.
        clock = format == DateAndTime ? parts[1] : 0;
    }
    // Both numbers pack their parts in decimal digits: 20240315 splits into 2024, 3 and 15, and
    // 143005 into 14, 30 and 5.
    gdb.SetDateTime(field, int(date / 10000), int(date / 100 % 100), int(date % 100), int(clock / 10000),
                    int(clock / 100 % 100), int(clock % 100));
}

} // namespace

const char* const GeodatabaseExport::title = "Geodatabase error";

// Held in a std::function so that the prompt can be replaced without touching Write. True means
// try again; Cancel, or closing the box, gives false.
std::function<bool(const QString&, const QString&)> GeodatabaseExport::question =
    [](const QString& caption, const QString& text) {
    return QMessageBox::warning(QApplication::activeWindow(), caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Ok)
           == QMessageBox::Ok;
};

GeodatabaseExport::GeodatabaseExport(MVectorData& geography, const QString& missingCode, const QList<DataId>& datasets,
                                     const QString& folder, qint64 start, qint64 end, const TimeStep& step,
                                     bool regularIncrements)
    : mGeography(geography), mMissingCode(missingCode), mDatasets(datasets), mFolder(folder), mStart(start), mEnd(end),
      mStep(step), mRegular(regularIncrements)
{
}

// Each Failed return comes after a warning or a declined retry, while Cancelled is returned
// without a message. Both leave the cleanup to the destructor of output, so an early return needs
// no undo code of its own.
GeodatabaseExport::Outcome GeodatabaseExport::Write()
{
    Kestrels* store = mGeography.GetKestrels();
    VELT_ASSERT_MSG(store && store->GetRTree(), "The geography has no geometry");
    // The same sanitized name serves to delete the old table, define the new one and remove it
    // after a failure.
    const QString tableName = GeodatabaseTableDefinition::SanitizedName(mGeography.GetName());
    Output output(mFolder);
    GDBOutput& gdb = output.gdb;

    // In an existing geodatabase only the table of this name is replaced.
    if (QFileInfo::exists(mFolder)) {
        if (gdb.Open(mFolder) != GDBOutput::Success) {
            Warn(QStringLiteral("The selected geodatabase could not be overwritten"));
            return Failed;
        }
        const QString notDeleted =
            QStringLiteral("The feature class table, %1,  could not be deleted from the selected geodatabase")
                .arg(tableName);
        int result = gdb.DeleteTable(tableName);
        bool asked = false;
        // Asks again for as long as the table stays in use; another result ends the loop and is
        // judged below.
        while (result == GDBOutput::InUse) {
            if (!question(
                    QString::fromLatin1(title),
                    QStringLiteral(
                        "The selected geodatabase is in use and could not be overwritten.\nTry exporting again?"))) {
                // The warning is left out for a user who has already chosen to retry at least once
                // and then gives up.
                if (!asked)
                    Warn(notDeleted);
                return Failed;
            }
            asked = true;
            result = gdb.DeleteTable(tableName);
        }
        // TableNotFound is the normal result when this geography was not exported here before.
        if (result != GDBOutput::Success && result != GDBOutput::TableNotFound) {
            Warn(notDeleted);
            return Failed;
        }
    } else {
        const int result = gdb.Create(mFolder);
        if (result != GDBOutput::Success) {
            Warn(QStringLiteral("The geodatabase could not be created (error code %1)\nTry exporting again")
                     .arg(result));
            return Failed;
        }
    }

    // The definition with the writer's own fields.
    GeographyExportRecords records(mGeography, mDatasets, mStart, mEnd, mStep, mRegular);
    const TimeFormat format = records.Format();
    QSet<QString> used;
    QDomDocument definition = GeodatabaseTableDefinition::CreateFeatureClassDefinition(*store, used, tableName);
    const QDomElement fieldsElement = definition.documentElement().firstChildElement(QStringLiteral("Fields"));
    VELT_ASSERT_MSG(!fieldsElement.isNull(), "!fieldsNodes.isEmpty()");
    QDomElement fieldArray = fieldsElement.firstChildElement(QStringLiteral("FieldArray"));
    // Lines and areas have length and area columns ahead of the writer's own; points have neither,
    // which shifts the later field indexes by two.
    const bool measured = store->GetGeographyType() != GeoPoints;
    const int shapeType = GeographyExportRecords::ShapeTypeOf(store->GetGeographyType());
    // Plain-number times have all 64 bits, which only a double holds whole (to 2^53).
    const QString timeType =
        format == PlainNumber ? QStringLiteral("esriFieldTypeDouble") : QStringLiteral("esriFieldTypeDate");
    // ObjId, StartTime and EndTime must be added in this order and before the datasets, because
    // the rows address them as objectField, objectField + 1 and objectField + 2.
    GeodatabaseTableDefinition::AddFieldElement(definition, fieldArray, QStringLiteral("ObjId"),
                                                QStringLiteral("esriFieldTypeInteger"), true, 4, false, true);
    GeodatabaseTableDefinition::AddFieldElement(definition, fieldArray, QStringLiteral("StartTime"), timeType, true, 8,
                                                false, true);
    GeodatabaseTableDefinition::AddFieldElement(definition, fieldArray, QStringLiteral("EndTime"), timeType, true, 8,
                                                false, true);
    // Reserves the writer's names, in upper case as FieldName compares them, before the datasets
    // choose theirs.
    for (const char* own : { "OBJID", "STARTTIME", "ENDTIME" })
        used.insert(QLatin1String(own));
    const int codeLength = mMissingCode.size();
    QVector<DataType> types;
    QVector<int> datasetFields;
    // Index of the first dataset field: with measures, 0 and 1 are length and area and 2 to 4 the
    // writer's own, so datasets start at 5; for points the own fields are 0 to 2 and datasets
    // start at 3.
    int nextField = measured ? 5 : 3;
    for (const MVectorDataset* dataset : records.Datasets()) {
        int width = 0;
        int decimals = 0;
        const DataType type = dataset->GetDataType();
        types.append(type);
        QString typeName;
        int length = 4;
        switch (type) {
        // Type 0 still gets an integer column, though its rows hold nothing but nulls.
        case 0:
        case DataTypeCode::Integer: typeName = QStringLiteral("esriFieldTypeInteger"); break;
        case DataTypeCode::Decimal:
            typeName = QStringLiteral("esriFieldTypeDouble");
            length = 8;
            break;
        case DataTypeCode::Text:
            dataset->GetDataWidths(width, decimals);
            typeName = QStringLiteral("esriFieldTypeString");
            // Wide enough for both the missing code and the data: a code of 4 and a width of 2
            // give 4. The 1 keeps the length above zero when both are empty.
            length = std::max({ codeLength, width, 1 });
            break;
        default: break;
        }
        if (typeName.isEmpty()) {
            // The placeholder keeps datasetFields in line with types and with the values of each
            // row. nextField stays put, since no column was added.
            datasetFields.append(-1);
            continue;
        }
        const QString name = FieldName(dataset->GetDisplayName(), used);
        mFieldNames.append(dataset->GetDisplayName() + QStringLiteral(" -> ") + name);
        GeodatabaseTableDefinition::AddFieldElement(definition, fieldArray, name, typeName, true, length, false, true);
        datasetFields.append(nextField++);
    }

    if (gdb.CreateTable(TableOf(definition, fieldArray)) != GDBOutput::Success) {
        Warn(QStringLiteral("The feature class could not be created (%1)").arg(gdb.Error()));
        return Failed;
    }
    // From here on, every exit without Completed takes the new table out again.
    output.TableCreated(tableName);
    // Field indexes after the object id and the shape.
    const int lengthField = 0;
    const int areaField = 1;
    const int objectField = measured ? 2 : 0;

    // First pass: the rows' objects and stamps in time order; regular intervals need no list, as
    // every object has the same stamps.
    const HilbertTree* tree = store->GetRTree();
    const QMap<int, KRObjectChain*>& chains = store->GetObjectChains();
    const int objectCount = int(mGeography.GetObjectCount());
    QVector<Entry> entries;
    // Indexed by object number; the lists stay empty for regular intervals.
    QVector<QList<TimeStamp>> stamps(objectCount);
    VELT_Progress::SetProgressText(preparingText);
    if (!mRegular) {
        // With no chains the loop body never runs, so the division by chains.size() in it cannot
        // meet a zero.
        const int chainStep = chains.size() / reportsPerPass + 1;
        int c = 0;
        for (auto chain = chains.constBegin(); chain != chains.constEnd(); ++chain, ++c) {
            if (c % chainStep == 0
                && !VELT_Progress::UpdateProgress(int(qint64(c) * 100 / chains.size()), preparingText))
                return Cancelled;
            const unsigned object = mGeography.GetObjectId(chain.key());
            stamps[int(object)] = records.StampsOf(*chain.value(), object);
            for (int s = 0; s < stamps[int(object)].size(); ++s)
                entries.append({ stamps[int(object)][s].timeInInterval(), object, s });
        }
        // Rows of one time stand together, so the per-time preparation in the second pass is done
        // once for a run of rows instead of for each. The object number settles equal times.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.time != b.time ? a.time < b.time : a.object < b.object;
        });
    }
    // Regular rows run through all objects of one interval before the next. With 3 objects, row 7
    // is object 7 % 3 = 1 in interval 7 / 3 = 2. The product is taken in 64 bits.
    const qint64 rowCount = mRegular ? qint64(records.Intervals().size()) * objectCount : entries.size();
    // Each object's chain, found once rather than once a row.
    QVector<const KRObjectChain*> chainOf(objectCount);
    for (int i = 0; i < objectCount; ++i)
        chainOf[i] = chains.value(mGeography.GetKestreletId(unsigned(i)), nullptr);

    // Second pass: the rows, a batch at a time; the shapes of the next batch's records are
    // gathered on other threads while a batch's rows go in.
    const qint64 rowStep = rowCount / reportsPerPass + 1;
    // Each row of a batch: its record, or that the object is not observed at the row's time or
    // has no chain.
    enum RowKind : char { Observed, Unobserved, Chainless };
    // A stretch of rows from first up to but not including end. records and kinds have one element
    // for each row, found at n - first; observed lists just the records whose shapes must be
    // gathered, so its indexes do not match the rows.
    struct Batch
    {
        qint64 first = 0;
        qint64 end = 0;
        QVector<int> records;
        QVector<RowKind> kinds;
        QVector<int> observed;
    };
    // Fills a batch from the given row on. The object and stamp are worked out exactly as in the
    // writing loop, and the two must stay alike or rows would get another row's shape.
    auto plan = [&](Batch& b, qint64 first) {
        b.first = first;
        b.end = std::min(rowCount, first + rowsPerBatch);
        // resize(0) keeps the storage, so the two batches reuse their memory as they take turns.
        b.records.resize(0);
        b.kinds.resize(0);
        b.observed.resize(0);
        for (qint64 n = b.first; n < b.end; ++n) {
            const unsigned object = mRegular ? unsigned(n % objectCount) : entries[int(n)].object;
            const TimeStamp& stamp =
                mRegular ? records.Intervals()[int(n / objectCount)] : stamps[int(object)][entries[int(n)].stamp];
            // An object without a chain fails at its own row below.
            RowKind kind = Chainless;
            int record = -1;
            if (const KRObjectChain* chain = chainOf[int(object)]) {
                // The pair holds the observation, empty when the object is not there at that time,
                // and the number of its record, which is used only in the other case.
                const KRObjectChain::Observation observation = chain->GetObservation(stamp.timeInInterval());
                kind = observation.first.IsEmpty() ? Unobserved : Observed;
                if (kind == Observed) {
                    record = observation.second;
                    b.observed.append(record);
                }
            }
            b.records.append(record);
            b.kinds.append(kind);
        }
    };
    // The values of the decimal datasets at the time of the row, read straight from their arrays,
    // and the datasets that have every value there.
    QVector<const double*> decimals(types.size(), nullptr);
    QVector<char> complete(types.size(), 0);
    // Which values, and at what time, the two arrays above were prepared for; null at first, so
    // the first written row fills them.
    const QVector<VELT_ConstDataContainer>* decimalsOf = nullptr;
    qint64 decimalsTime = 0;
    Batch current;
    Batch next;
    // The first batch is gathered ahead of the loop, since the loop starts by taking over shapes
    // already asked for.
    if (rowCount > 0) {
        plan(current, 0);
        records.GatherShapes(*tree, current.observed, shapeType);
    }
    // For 20000 rows the batches start at 0, 8192 and 16384, the last with 3616 rows. The swap
    // makes the planned batch current; after the last one it brings in first == rowCount, which
    // ends the loop.
    for (; current.first < rowCount; std::swap(current, next)) {
        // Has to come before the next GatherShapes: each gathering is taken over once, just before
        // its batch is written, and only then is another begun.
        records.KeepGatheredShapes();
        if (current.end < rowCount) {
            plan(next, current.end);
            records.GatherShapes(*tree, next.observed, shapeType);
        } else {
            next.first = rowCount;
        }
        for (qint64 n = current.first; n < current.end; ++n) {
            // Skipped rows count towards the progress too, since n runs over planned rows, not
            // inserted ones.
            if (n % rowStep == 0 && !VELT_Progress::UpdateProgress(int(n * 100 / rowCount), exportingText))
                return Cancelled;
            const unsigned object = mRegular ? unsigned(n % objectCount) : entries[int(n)].object;
            const TimeStamp& stamp =
                mRegular ? records.Intervals()[int(n / objectCount)] : stamps[int(object)][entries[int(n)].stamp];
            const qint64 t = stamp.timeInInterval();
            const RowKind kind = current.kinds[int(n - current.first)];
            VELT_ASSERT_MSG(kind != Chainless, "The object has no chain");
            // An unobserved object leaves no row at all, rather than a row with an empty shape.
            if (kind == Unobserved)
                continue;
            const int record = current.records[int(n - current.first)];
            const QVector<VELT_ConstDataContainer>& values = records.ValuesAt(t);
            // Both are compared, as an unchanged address alone would not show that the values
            // belong to another time.
            if (&values != decimalsOf || t != decimalsTime) {
                for (int k = 0; k < values.size(); ++k) {
                    // Null unless the values lie in memory as an array of doubles; the row code
                    // then asks the container for each value instead.
                    decimals[k] =
                        types[k] == DataTypeCode::Decimal && values[k].type() == VELT_DataContainer::VectorDouble
                            ? static_cast<const double*>(values[k].getNumericDataPtr())
                            : nullptr;
                    const VELT_MissingData& missing = values[k].getMissingData();
                    // Settled once for each dataset and time, it spares the row code a
                    // missing-value test for every object.
                    complete[k] = !missing.isAllMissing() && missing.noneMissing();
                }
                decimalsOf = &values;
                decimalsTime = t;
            }
            gdb.BeginRow();
            // Needed even when the geometry is already kept, because length and area below come
            // from it.
            const ExportShape& shape = records.ShapeOfRecord(*tree, record, shapeType);
            // An object over several intervals has one shape for all its rows.
            if (!gdb.SetKeptShape(record) && !gdb.SetShape(record, shape.partStarts, shape.xs, shape.ys)) {
                Warn(QStringLiteral("The feature class could not be written (the shape of object %1 was refused)")
                         .arg(object));
                return Failed;
            }
            if (measured) {
                gdb.SetDouble(lengthField, shape.length);
                gdb.SetDouble(areaField, shape.area);
            }
            gdb.SetInteger(objectField, object);
            SetTime(gdb, objectField + 1, format, stamp.startTime);
            SetTime(gdb, objectField + 2, format, stamp.endTime);
            for (int k = 0; k < values.size(); ++k) {
                const int field = datasetFields[k];
                if (field < 0)
                    continue;
                const VELT_ConstDataContainer& container = values[k];
                const int i = int(object);
                // The test for a missing value comes before any read, so the branches below see
                // present values only. A missing value becomes a null, not the missing code.
                if ((!complete[k] && container.isMissing(i)) || types[k] == 0) {
                    gdb.SetNull(field);
                } else if (types[k] == DataTypeCode::Decimal) {
                    // The direct read is limited to indexes within the container; beyond its count
                    // the container itself answers.
                    gdb.SetDouble(field, decimals[k] && i < container.count() ? decimals[k][i] : container.value(i));
                } else if (types[k] == DataTypeCode::Integer) {
                    // Clamping keeps a huge unsigned value positive: 2^64 - 1 would otherwise turn
                    // into -1 and pass the range test below, whereas the clamped 2^63 - 1 is
                    // refused there.
                    const qint64 v = container.isUnsignedIntegerData() ? qint64(std::min<quint64>(
                                         container.uintvalue(i), quint64(std::numeric_limits<qint64>::max())))
                                                                       : container.intvalue(i);
                    // The field holds 32 bits; a wider value would be stored as another number.
                    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) {
                        Warn(QStringLiteral(
                                 "The feature class could not be written (a value of %1 does not fit in 32 bits)")
                                 .arg(records.Datasets()[k]->GetDisplayName()));
                        return Failed;
                    }
                    gdb.SetInteger(field, v);
                } else {
                    // Only text arrives here, as datasets of types without a column were skipped
                    // by their -1.
                    gdb.SetString(field, container.strvalue(i));
                }
            }
            if (gdb.InsertRow() != GDBOutput::Success) {
                Warn(QStringLiteral("The feature class could not be written (%1)").arg(gdb.Error()));
                return Failed;
            }
        }
    }
    // Closing can still fail, so its result decides the outcome. Completed must not be called
    // earlier, or a failed close would leave the table behind.
    if (gdb.Close() != GDBOutput::Success) {
        Warn(QStringLiteral("The feature class could not be written (%1)").arg(gdb.Error()));
        return Failed;
    }
    output.Completed();
    return Written;
}
