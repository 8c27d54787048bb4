#include "DeepNestingInputs.h"

#include "KRPolygon.h"
#include "MVectorDataSource.h"
#include "StatsMethodInfo.h"
#include "VELTBuilder.h"
#include "geography/MGeoVectorData.h"
#include "base/MSerial.h"
#include "frames/MLogView.h"
#include "frames/RichTextCost.h"
#include "layers/MMapLayer.h"
#include "map/MMapWindow.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodsInterface.h"
#include "schemes/MSingleColorScheme.h"
#include "shell/Controller.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// The method of the tab: one text parameter, a run that does nothing.
constexpr int kMethodId = 9301;

QByteArray BigEndian32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

qint32 Read32(const QByteArray& bytes, int at) { return qFromBigEndian<qint32>(bytes.constData() + at); }

// A text as Qt's data stream writes it: its byte count, then UTF-16 big-endian.
QByteArray StreamText(const QString& text)
{
    QByteArray bytes = BigEndian32(qint32(text.size() * 2));
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xff));
    }
    return bytes;
}

// Elements named name within one another, levels deep, around nothing.
QString NestedElements(const QString& name, int levels)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const QString close = QStringLiteral("</") + name + QLatin1Char('>');
    return open.repeated(levels) + close.repeated(levels);
}

// The one place the pattern occurs in the bytes; -1 when it occurs nowhere or twice.
int UniqueIndex(const QByteArray& bytes, const QByteArray& pattern)
{
    const int first = bytes.indexOf(pattern);
    return first >= 0 && bytes.indexOf(pattern, first + 1) < 0 ? first : -1;
}

} // namespace

const char* const DeepNestingInputs::methodName = "Deep nesting";

void DeepNestingInputs::RegisterMethod(Controller& controller)
{
    if (controller.GetMethodsInterface()->GetMethodInfo(kMethodId).id == kMethodId)
        return;
    StatsMethodInfo method;
    method.id = kMethodId;
    method.key = QStringLiteral("DeepNesting");
    method.name = QString::fromLatin1(methodName);
    method.menuPath = QStringLiteral("Tests");
    method.parameters = { MethodParameterInfo("Value", ParType_String) };
    method.function = [](const QVector<MethodParameter>&, MethodReport*) { return true; };
    controller.GetMethodsInterface()->RegisterMethod(method);
    controller.BuildMethodsMenu();
}

void DeepNestingInputs::OpenMethodTab(Controller& controller)
{
    RegisterMethod(controller);
    controller.GetTaskManager()->AddTaskTab(kMethodId, MTaskManagerView::nextTaskTabKey()++, {});
}

bool DeepNestingInputs::SaveBase(Controller& controller)
{
    QTemporaryDir folder;
    const QString geometry = folder.filePath(QStringLiteral("squares.geo"));
    const timeRange always(0, 100, true, true);
    VELTBuilder builder(RectInT(Rect2D { 0, 6, 0, 2 }, always), nullptr, nullptr);
    for (int i = 0; i < 3; ++i)
        builder.CreateChain({ new KRPolygon(QVector<QPointF> {
                                { 2.0 * i, 0 }, { 2.0 * i + 2, 0 }, { 2.0 * i + 2, 2 }, { 2.0 * i, 2 } }) },
                            { always }, -1);
    if (!builder.Finish(geometry.toUtf8().constData(), nullptr))
        return false;
    mGeographyName = QStringLiteral("deep squares");
    mGeographyId = controller.AddNewVectorGeography(geometry, mGeographyName, QString(), DateOnly, -1, nullptr);
    MGeoVectorData* geography = controller.GetVectorGeography(mGeographyId);
    if (!geography)
        return false;
    MVectorDataSource* source = geography->GetVectorDataSource();
    const int dataset = source->NewVectorDataset(QStringLiteral("shade"), 1, MVectorDataset::TimeSlice, 1);
    source->AddTimeSliceValues(dataset, 0, TimeStamp(0, 100, true, true), QVector<double> { 1, 2, 3 }, QSet<int>(),
                               true, true);
    mScheme = MSingleColorScheme(QColor(12, 34, 56), 1, 1).WriteXml();
    source->SetMetaData(dataset, QStringLiteral("Color scheme"), mScheme);
    source->AnnounceNewDataset(DataId(dataset), false);

    OpenMethodTab(controller);

    MMapWindow* map = nullptr;
    controller.NewMapWindow(mGeographyName, 0, geography, map, QStringLiteral("Map of ") + mGeographyName, DataId(-1));

    const QString path = folder.filePath(QStringLiteral("base.qzp"));
    mLog = controller.GetLogView()->toHtml();
    const bool saved = controller.WriteProjectFile(path);
    controller.MarkProjectClean();
    controller.commandNew();
    QFile file(path);
    if (!saved || !file.open(QIODevice::ReadOnly))
        return false;
    mBase = file.readAll();
    return !mBase.isEmpty();
}

QByteArray DeepNestingInputs::Nested(Section section, int levels) const
{
    if (mBase.isEmpty() || levels < 1)
        return {};
    switch (section) {
    case VariogramTree: return NestedVariogramTree(levels);
    case TaskTabXml: return NestedTabXml(levels);
    case ColorSchemeXml: return NestedScheme(levels);
    case MapInMap: return NestedMap(levels);
    case LogTables:
    case LogDivs: return NestedLog(section, levels);
    }
    return {};
}

// The geography's entry ends with its texts (the name last), expanded, kind 1, the geography id,
// no dataset, no model and its child count, 0: the entry gains a chain of model entries of no
// dataset, each the only child of the one before.
QByteArray DeepNestingInputs::NestedVariogramTree(int levels) const
{
    const QByteArray fields = BigEndian32(1) + BigEndian32(mGeographyId) + BigEndian32(-1) + BigEndian32(-1);
    QByteArray entry;
    int at = -1;
    for (char expanded : { '\1', '\0' }) {
        entry = StreamText(mGeographyName) + QByteArray(1, expanded) + fields + BigEndian32(0);
        if ((at = UniqueIndex(mBase, entry)) >= 0)
            break;
    }
    if (at < 0)
        return {};
    // No texts (no columns, no display values), collapsed, kind 3, no geography, no dataset, model 0.
    const QByteArray link = BigEndian32(0) + BigEndian32(0) + QByteArray(1, '\0') + BigEndian32(3) + BigEndian32(-1)
                            + BigEndian32(-1) + BigEndian32(0);
    QByteArray chain;
    chain.reserve((levels - 1) * (link.size() + 4) + 4);
    for (int level = 2; level <= levels; ++level)
        chain += link + BigEndian32(level < levels ? 1 : 0);
    const int count = at + entry.size() - 4;
    return mBase.left(count) + BigEndian32(levels > 1 ? 1 : 0) + chain + mBase.mid(count + 4);
}

// The tab of the program-built panel keeps only its parameter XML, so its length field comes
// right before the text.
QByteArray DeepNestingInputs::NestedTabXml(int levels) const
{
    const QByteArray root = StreamText(QStringLiteral("<Parameters")).mid(4);
    const int text = UniqueIndex(mBase, root) - 4;
    if (text < 4)
        return {};
    const qint32 bytes = Read32(mBase, text);
    if (Read32(mBase, text - 4) != bytes + 4 || text + 4 + bytes > mBase.size())
        return {};
    const QString xml = QStringLiteral("<Parameters>") + NestedElements(QStringLiteral("p"), levels - 1)
                        + QStringLiteral("</Parameters>");
    const QByteArray record = StreamText(xml);
    return mBase.left(text - 4) + BigEndian32(record.size()) + record + mBase.mid(text + 4 + bytes);
}

QByteArray DeepNestingInputs::NestedScheme(int levels) const
{
    const QByteArray kept = StreamText(mScheme);
    const int at = UniqueIndex(mBase, kept);
    if (at < 0)
        return {};
    const QString xml = QStringLiteral("<color_scheme type=\"single\">")
                        + NestedElements(QStringLiteral("c"), levels - 1) + QStringLiteral("</color_scheme>");
    return mBase.left(at) + StreamText(xml) + mBase.mid(at + kept.size());
}

// The map window's record (tag, flags, length, payload) holds its layer's record; each level
// puts the record of the level below where the layer stood.
QByteArray DeepNestingInputs::NestedMap(int levels) const
{
    const QByteArray mapTag = BigEndian32(MSerial::Tag("mapw"));
    const QByteArray layerTag = BigEndian32(MMapLayer::kRecordTag);
    const int map = mBase.lastIndexOf(mapTag);
    if (map < 0 || map + 12 > mBase.size())
        return {};
    const QByteArray flags = mBase.mid(map + 4, 4);
    const int payload = map + 12;
    const int end = payload + Read32(mBase, map + 8);
    const int layer = mBase.indexOf(layerTag, payload);
    if (end > mBase.size() || layer < 0 || layer + 12 > end)
        return {};
    const int layerEnd = layer + 12 + Read32(mBase, layer + 8);
    if (layerEnd > end)
        return {};
    const QByteArray before = mBase.mid(payload, layer - payload);
    const QByteArray after = mBase.mid(layerEnd, end - layerEnd);
    QByteArray record = mBase.mid(layer, layerEnd - layer);
    for (int level = 1; level < levels; ++level) {
        QByteArray outer = mapTag + flags + BigEndian32(before.size() + record.size() + after.size());
        outer.reserve(outer.size() + before.size() + record.size() + after.size());
        outer += before + record + after;
        record = std::move(outer);
    }
    return mBase.left(map) + mapTag + flags + BigEndian32(before.size() + record.size() + after.size()) + before
           + record + after + mBase.mid(end);
}

// The log's record is its HTML: the body holds the nested elements instead of the log's lines.
QByteArray DeepNestingInputs::NestedLog(Section section, int levels) const
{
    const bool tables = section == LogTables;
    const QString open = tables ? QStringLiteral("<table><tr><td>") : QStringLiteral("<div>");
    const QString close = tables ? QStringLiteral("</td></tr></table>") : QStringLiteral("</div>");
    return WithLog(QStringLiteral("<html><body>") + open.repeated(levels) + QStringLiteral("deep")
                   + close.repeated(levels) + QStringLiteral("</body></html>"));
}

QByteArray DeepNestingInputs::WithLog(const QString& html) const
{
    const QByteArray kept = StreamText(mLog);
    const int at = UniqueIndex(mBase, kept);
    if (at < 0)
        return {};
    return mBase.left(at) + StreamText(html) + mBase.mid(at + kept.size());
}

QList<DeepNestingInputs::Log> DeepNestingInputs::HiddenLogs()
{
    const int past = RichTextCost::kDeepestTables + 1;
    const QString table = QStringLiteral("<table><tr><td>");
    const QString tableEnd = QStringLiteral("</td></tr></table>");
    const auto body = [](const QString& html) {
        return QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>");
    };
    const auto tables = [&body, &tableEnd](const char* open, int levels) {
        return body(QString::fromLatin1(open).repeated(levels) + QStringLiteral("deep") + tableEnd.repeated(levels));
    };
    const auto cells = [&body](const char* cell) {
        return body(QStringLiteral("<table><tr>") + QString::fromLatin1(cell).repeated(1000)
                    + QStringLiteral("</tr></table>"));
    };
    const auto styleRules = [&body](int rules) {
        return body(QStringLiteral("<st&#121;le>") + QStringLiteral("p { color: red }").repeated(rules)
                    + QStringLiteral("</style><p>x</p>"));
    };
    return {
        { "log-tables-one-past-the-limit-in-decimal-references", tables("<t&#97;ble><t&#114;><t&#100;>", past) },
        { "log-tables-one-past-the-limit-in-hexadecimal-references", tables("<t&#x61;ble><t&#X72;><t&#x64;>", past) },
        // Four tables, a value that single quotes take on past the end tags of three, two more tables.
        { "log-end-tags-in-a-value-that-single-quotes-go-on-past",
          body(table.repeated(4) + QStringLiteral("<b title='\\'>") + tableEnd.repeated(3) + QStringLiteral("'>")
               + table.repeated(2) + QStringLiteral("deep")) },
        { "log-style-sheet-one-rule-past-the-limit-in-a-reference", styleRules(RichTextCost::kStyleRules + 1) },
        // As a file held it, without html and body: 63 elements of names that Qt alone reads as tables.
        { "log-tables-21-deep-in-decimal-references", QStringLiteral("<t&#97;ble><t&#114;><t&#100;>").repeated(21)
                                                          + QStringLiteral("deep") + tableEnd.repeated(21) },
        { "log-1000-cells-of-20480-places-the-attribute-name-in-a-reference", cells("<td c&#111;lspan=20480>x</td>") },
        { "log-1000-rows-of-such-a-cell",
          body(QStringLiteral("<table>") + QStringLiteral("<tr><td c&#111;lspan=20480>x</td></tr>").repeated(1000)
               + QStringLiteral("</table>")) },
        { "log-1000-cells-whose-number-is-a-reference", cells("<td colspan=&#50;0480>x</td>") },
        { "log-1000-cells-whose-number-follows-a-named-space", cells("<td colspan=\"&nbsp;20480\">x</td>") },
        { "log-style-sheet-of-20000-rules-in-a-reference", styleRules(20000) },
        { "log-tables-6000-deep-in-hexadecimal-references", tables("<t&#x61;ble><t&#x72;><t&#x64;>", 6000) },
    };
}

QList<DeepNestingInputs::Log> DeepNestingInputs::LogsWrittenBackPastTheLimits()
{
    return {
        { "log-3000-cells-in-a-tables-cell",
          QStringLiteral("<table><tr><td><table>")
              + (QStringLiteral("<tr>") + QStringLiteral("<td>x").repeated(10)).repeated(300)
              + QStringLiteral("</table></td></tr></table>") },
        { "log-lists-31-deep-without-html-and-body",
          QStringLiteral("<ul><li>a").repeated(RichTextCost::kDeepestElements / 2 - 1)
              + QStringLiteral("<a href=\"x\">y") },
    };
}
