#include "ImportSteps.h"

#include "Controller.h"
#include "ControllerBase.h"
#include "DBFTableReader.h"
#include "ErrorReporting.h"
#include "ImportOptions.h"
#include "ImportPrompts.h"
#include "Kestrels.h"
#include "MGeoVectorData.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <QDataStream>
#include <QFile>

#include <climits>

namespace
{
constexpr int kListedIds = 10;
}

int ImportSteps::DBFColumnType(const DBFTableReader& table, int field)
{
    switch (table.Kind(field)) {
    case DBFTableReader::TextField:
        return 4;
    case DBFTableReader::DecimalField:
        return 1;
    case DBFTableReader::IntegerField:
    case DBFTableReader::DateField:
        break;
    default:
        return 0;
    }
    // Nine digits and a sign always fit.
    if (table.Width(field) < 10)
        return 2;
    const int records = table.RecordCount();
    for (int record = 0; record < records; ++record) {
        const QByteArray bytes = table.Bytes(record, field);
        // A record that cannot be read ends the scan; the import reports it.
        if (bytes.isNull())
            break;
        bool ok = false;
        const qlonglong value = bytes.trimmed().toLongLong(&ok);
        if (ok && (value < INT_MIN || value > INT_MAX))
            return 1;
    }
    return 2;
}

void ImportSteps::Publish(MGeoVectorData& geography, std::unique_ptr<MGeoVectorData> created,
                          const QList<DataId>& newDatasets, const QList<DataId>& mergedDatasets)
{
    Controller* controller = Controller::Instance();
    VELT_ASSERT_MSG(controller, "controller");
    if (created) {
        controller->AddGeoData(created.release());
    } else {
        MVectorDataSource* source = geography.GetVectorDataSource();
        if (!newDatasets.isEmpty())
            source->AnnounceNewDatasets(newDatasets, true);
        if (!mergedDatasets.isEmpty())
            source->AnnounceChangedDatasets(mergedDatasets);
        else
            emit controller->GeographyChanged(&geography);
    }
    controller->MarkProjectDirty();
}

bool ImportSteps::OpenWithProgress(const QString& task, const char* text, const std::function<bool()>& read,
                                   QString& message, const std::function<void()>& failed)
{
    bool opened = false;
    const bool ran = ErrorReporting::RunCommand(task, [&] {
        std::unique_ptr<VELT_Progress> box;
        if (!VELT_Progress::UsingProgressBar())
            box.reset(new VELT_Progress("Import", text, "Cancel"));
        opened = read();
    });
    if (ran)
        return opened;
    if (failed)
        failed();
    message = QStringLiteral("Internal error");
    return false;
}

bool ImportSteps::ConfirmGeometryReplacement(MGeoVectorData& geography, const QString& what)
{
    bool models = false;
    const MDataSource* source = geography.GetDataSource();
    for (const DataId& id : source->GetDatasetIds()) {
        const MDataset* dataset = source->GetDataset(id);
        models = models || (dataset && !dataset->GetVariogramModelIds().isEmpty());
    }
    if (!models && geography.GetSpatialWeightsIds().isEmpty())
        return true;
    return ImportPrompts::question(
        QStringLiteral("Variogram models"),
        QStringLiteral("Merging %1 changes the geometry of %2: its variogram models and spatial weight sets "
                       "will be removed.  Still merge the file?")
            .arg(what, geography.GetName()));
}

std::unique_ptr<MGeoVectorData> ImportSteps::CreateGeography(const ImportOptions& options, Kestrels* store,
                                                             QString& message)
{
    const bool progress = VELT_Progress::UsingProgressBar();
    // While the geography is set up the button reads "Skip": a press leaves out the optional
    // default weight set, and the import goes on.
    bool skipped = false;
    if (progress) {
        VELT_Progress::SetProgressBarSubSection(50, 60);
        VELT_Progress::SetProgressButtonText("Skip", true);
        skipped = !VELT_Progress::UpdateProgress(0, nullptr);
    }
    std::unique_ptr<MGeoVectorData> created(
        new MGeoVectorData(options.geographyName, TimeFormat(options.timeFormat), ControllerBase::GetVELTDataPath()));
    if (!created->Initialize(store, options.createDefaultWeightSet && !skipped)) {
        message = QStringLiteral("The geography is too large to create.");
        return nullptr;
    }
    if (progress) {
        // A press of "Skip" after the set-up is spent here, so that it never cancels the import.
        VELT_Progress::UpdateProgress(100, nullptr);
        VELT_Progress::SetProgressButtonText("Cancel", false);
        VELT_Progress::SetProgressBarSubSection(60, 100);
    }
    return created;
}

QString ImportSteps::UnmatchedText(const QStringList& values)
{
    if (values.size() == 1)
        return QStringLiteral("\"%1\" could not be matched to any existing ids.").arg(values.first());
    QStringList quoted;
    for (int i = 0; i < values.size() && i < kListedIds; ++i)
        quoted.append(QLatin1Char('"') + values[i] + QLatin1Char('"'));
    return QStringLiteral("%1 ids could not be matched to existing ids:\n").arg(values.size())
        + quoted.join(QStringLiteral(", ")) + (values.size() > kListedIds ? QStringLiteral(", ...") : QString());
}

QString ImportSteps::DatasetStamps(const QList<DatasetGroup>& groups, int timeFormat)
{
    auto stamp = [&](const ImportField& field) { return field.stamp.toString(timeFormat, "d MMM yyyy", "hh:mm:ss"); };
    const QString indent = QStringLiteral("&nbsp;&nbsp;");
    QString text = QStringLiteral("\nDatasets:\n");
    for (const DatasetGroup& group : groups) {
        if (group.fields.size() == 1) {
            text += indent + group.fields.first().name.toHtmlEscaped() + QStringLiteral(": ")
                + stamp(group.fields.first()) + QLatin1Char('\n');
            continue;
        }
        text += indent + group.name.toHtmlEscaped() + QStringLiteral(":\n");
        for (const ImportField& field : group.fields)
            text += indent + indent + field.name.toHtmlEscaped() + QStringLiteral(": ") + stamp(field) + QLatin1Char('\n');
    }
    return text;
}

QString ImportSteps::FieldNames(const QMap<int, QList<ImportField>>& datasetFields, int dataset, bool merged)
{
    VELT_ASSERT_MSG(datasetFields.contains(dataset),
                    merged ? "datasetInfo.contains(mergedDatasetIds[i])" : "datasetInfo.contains(newDatasets[i])");
    QStringList names;
    for (const ImportField& field : datasetFields[dataset])
        names.append(field.name);
    return names.join(QLatin1Char(','));
}

void ImportSteps::NoteMerge(MVectorDataSource& source, int dataset, const QString& fieldsWord, const QString& fields,
                            const QString& fileName, const QString& now)
{
    source.SetMetaData(dataset, QStringLiteral("Origin"), fileName);
    source.SetLongDescription(dataset, QStringLiteral("%1\nMerged with %2 (%3) in %4 on %5\n")
                                           .arg(source.GetLongDescription(dataset), fieldsWord, fields, fileName, now));
}

std::unique_ptr<Kestrels> ImportSteps::ReadBuiltStore(const QString& fileName)
{
    if (VELT_Progress::UsingProgressBar())
        VELT_Progress::SetProgressText("Processing geography...");
    QFile file(fileName);
    VELT_ASSERT_MSG(file.open(QIODevice::ReadOnly), "file.isOpen()");
    QDataStream in(&file);
    auto store = std::make_unique<Kestrels>();
    VELT_ASSERT_MSG(store->Open(in, nullptr), "openResult");
    return store;
}

QMap<KRDatum, int> ImportSteps::ChainsOfIds(MVectorData& geography, const DataId& idDataset)
{
    QMap<KRDatum, int> chains;
    MVectorDataSource* source = geography.GetVectorDataSource();
    VELT_ASSERT_MSG(source, "vds");
    const unsigned count = geography.GetObjectCount();
    for (unsigned i = 0; i < count; ++i) {
        const MDatum id = source->GetIdDataValue(idDataset, 0, i);
        KRDatum key;
        switch (id.type()) {
        case MDatum::Integer: {
            const qint64 v = qint64(quint64(id));
            if (v < INT_MIN || v > INT_MAX)
                continue;
            key = KRDatum(int(v));
            break;
        }
        case MDatum::Double:
            key = KRDatum(double(id));
            break;
        case MDatum::Text:
            key = KRDatum(id.byteArray().constData());
            break;
        default:
            continue;
        }
        chains.insert(key, geography.GetKestreletId(i));
    }
    return chains;
}

int ImportSteps::DatasetToMergeInto(MVectorDataSource& source, const QList<DataId>& candidates, const QString& name,
                                    int type, int storage)
{
    int dataset = -1;
    for (const DataId& id : candidates) {
        int existingType = 0;
        const MVectorDataset* candidate = source.GetVectorDataset(id);
        if (candidate && source.GetDisplayName(id).compare(name, Qt::CaseInsensitive) == 0
            && source.GetDataType(id, existingType) && existingType == type && candidate->GetStorageType() == storage)
            dataset = id;
    }
    return dataset;
}
