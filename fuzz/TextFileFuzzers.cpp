#include "TextFileFuzzers.h"

#include "FuzzController.h"
#include "VersionNumbers.h"
#include "expressions/DatasetDefinitionParser.h"
#include "expressions/ExpressionDataAccess.h"
#include "expressions/MParseNode.h"
#include "frames/MLogView.h"
#include "frames/RichTextCost.h"
#include "importers/ProblemFile.h"
#include "schemes/MColorScheme.h"
#include "schemes/MLayerColorScheme.h"
#include "shell/UpdateFile.h"

#include <MDataset.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDataStream>
#include <QRegularExpression>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {
QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
}

// Three objects. Dataset 10 "pop" holds integers (object 2 missing), 11 "rate" decimals, 12 "name"
// texts, 13 "count" unsigned integers, 14 "grid" a decimal raster; statistics exist for "pop" only.
class ThreeObjects : public ExpressionDataAccess
{
public:
    bool Kind(int datasetId, DatasetKind* kind) const override
    {
        switch (datasetId) {
        case 10: kind->dataType = DataTypeCode::Integer; break;
        case 11: kind->dataType = DataTypeCode::Decimal; break;
        case 12: kind->dataType = DataTypeCode::Text; break;
        case 13:
            kind->dataType = DataTypeCode::Integer;
            kind->unsignedValues = true;
            break;
        case 14:
            kind->dataType = DataTypeCode::RasterDecimal;
            kind->vectorGeography = false;
            break;
        default: return false;
        }
        return true;
    }

    QVector<MDatum> Values(int datasetId, qint64 time, int realization) override
    {
        switch (datasetId) {
        case 10: return { MDatum(static_cast<long long>(time / 2 + realization)), MDatum(-7LL), MDatum() };
        case 11:
        case 14: return { MDatum(0.5), MDatum(-1e308), MDatum(std::numeric_limits<double>::quiet_NaN()) };
        case 12: return { MDatum("Ann"), MDatum(""), MDatum("12") };
        case 13: return { MDatum(static_cast<unsigned long long>(~0ULL)), MDatum(0ULL), MDatum(3ULL) };
        default: return {};
        }
    }

    bool Statistics(int datasetId, Statistic, int, qint64 time, MDatum* value) override
    {
        if (datasetId != 10)
            return false;
        *value = MDatum(static_cast<long long>(time));
        return true;
    }
};

// The lines of a scheme's XML in order: a category's values are a set, whose order of writing may
// change when it is read again.
QStringList SortedLines(const QString& xml)
{
    QStringList lines = xml.split(QLatin1Char('\n'));
    lines.sort();
    return lines;
}

QMap<QString, int> DatasetNames()
{
    return { { "pop", 10 }, { "rate", 11 }, { "name", 12 }, { "count", 13 }, { "grid", 14 } };
}
} // namespace

int FuzzExpression(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ThreeObjects values;
    DatasetDefinitionParser parser(DatasetNames(), data[0] % 4, &values);
    const std::unique_ptr<MParseNode> tree = parser.Parse(Bytes(data + 1, size - 1));
    if (!tree) {
        if (parser.ErrorText().isEmpty())
            std::abort();
        return 0;
    }
    if (tree->Depth() > DatasetDefinitionParser::MaximumDepth)
        std::abort();
    for (qint64 time : { qint64(0), qint64(86399), qint64(-1), std::numeric_limits<qint64>::max() })
        for (int realization = 0; realization < 2; ++realization)
            for (int object = 0; object < 3; ++object)
                tree->Evaluate(object, time, realization);
    return 0;
}

int FuzzLogHtml(const uint8_t* data, size_t size)
{
    FuzzController();
    const QString html = QString::fromUtf8(Bytes(data, size));
    if (!MLogView::MayShow(html))
        return 0;
    MLogView view(nullptr);
    view.resize(600, 400);
    view.SetLogHtml(html);
    view.document()->documentLayout()->documentSize();
    // What the view writes of it into a save, an open shows again.
    if (!MLogView::MayShow(view.toHtml())) {
        std::fprintf(stderr, "The log the view writes is refused (%d):\n%s\n",
                     int(RichTextCost::Measure(view.toHtml())), qPrintable(view.toHtml()));
        std::abort();
    }
    return 0;
}

int FuzzSchemeXml(const uint8_t* data, size_t size)
{
    FuzzController();
    const SchemeHolder<MColorScheme> scheme = MColorScheme::CreateFromXml(QString::fromUtf8(Bytes(data, size)));
    if (!scheme)
        return 0;
    scheme->GetLegendEntries();
    // What the program writes of a scheme it read, it reads back as the same scheme.
    const QString written = scheme->WriteXml();
    const SchemeHolder<MColorScheme> again = MColorScheme::CreateFromXml(written);
    if (!again || SortedLines(again->WriteXml()) != SortedLines(written)) {
        std::fprintf(stderr, "The scheme's XML does not read back:\n%s\n", qPrintable(written));
        std::abort();
    }
    // And its record in a project file.
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        out << MLayerColorScheme(scheme.get(), DataId());
    }
    // Read as a project of this version reads it.
    loadingVersionNumber = serializationVersionNumber;
    MLayerColorScheme read;
    QDataStream in(record);
    in >> read;
    if (in.status() != QDataStream::Ok || !in.atEnd() || SortedLines(read.WriteXml()) != SortedLines(written)) {
        std::fprintf(stderr, "The scheme's record does not read back:\n%s\nbut as:\n%s\n", qPrintable(written),
                     qPrintable(read.WriteXml()));
        std::abort();
    }
    return 0;
}

int FuzzProblemFile(const uint8_t* data, size_t size)
{
    QByteArray bytes = Bytes(data, size);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // The look at line 1 reads nothing away, and a file it finds empty of problems is never read as one.
    const bool none = ProblemFile::HoldsNoProblems(device);
    if (device.pos() != 0)
        std::abort();
    QList<ProblemDefinition> problems;
    QString error;
    const bool read = ProblemFile::Read(device, problems, error);
    // A refused file names why; the problems before the faulty line are kept, never more than the
    // file counts.
    if (!read && error.isEmpty())
        std::abort();
    if ((read && (none || problems.isEmpty())) || problems.size() > ProblemFile::largestProblemCount)
        std::abort();
    const QRegularExpression outside(QStringLiteral("[/\\\\]|\\.\\."));
    for (const ProblemDefinition& problem : problems) {
        QStringList files = problem.weightFiles;
        files.prepend(problem.dataSet);
        for (const QString& file : files)
            if (file.contains(outside))
                std::abort();
        // Every group is bounded by the names the line holds, one empty name standing for those
        // missing at its end.
        const int groups = problem.weightFiles.size() + problem.explanatory.size() + problem.laggedExplanatory.size()
                           + problem.expansion.size() + problem.heteroskedastic.size() + problem.instruments.size();
        if (groups > ProblemFile::largestLineLength + 6)
            std::abort();
    }
    // Read one by one, the same problems come, and a reader that failed keeps failing alike.
    device.seek(0);
    ProblemFile file(device);
    int count = 0;
    QString again;
    if (file.ReadCount(count, again)) {
        for (int k = 0; k < count; ++k) {
            ProblemDefinition problem;
            if (!file.ReadProblem(problem, again))
                break;
            if (k >= problems.size() || problem.dataSet != problems[k].dataSet
                || problem.weightFiles != problems[k].weightFiles || problem.instruments != problems[k].instruments)
                std::abort();
        }
    }
    if (read != again.isEmpty() || (!read && again != error))
        std::abort();
    if (!read) {
        ProblemDefinition after;
        QString repeated;
        if (file.ReadProblem(after, repeated) || repeated != error)
            std::abort();
    }
    return 0;
}

int FuzzUpdateFile(const uint8_t* data, size_t size)
{
    UpdateFile::Texts texts;
    if (!UpdateFile::Read(Bytes(data, size), productVersionNumber, texts))
        return 0;
    // Every link of the dialog's texts is an https address with a host.
    const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    for (const QString& text : { texts.update, texts.upgrade }) {
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QString address = match.next().captured(1);
            // Undone in the reverse order of the escaping: "&amp;" last, so that an address holding
            // "&lt;" itself is not read as "<".
            QString plain = address;
            plain.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"));
            plain.replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            if (!UpdateFile::IsSafeLink(plain))
                std::abort();
        }
        // The file's texts are shown as plain text: no element of the file's own reaches the label.
        if (text.count(QStringLiteral("<a ")) > 1)
            std::abort();
    }
    return 0;
}
