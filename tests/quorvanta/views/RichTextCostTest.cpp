// The measure of rich text before the log view shows it: what the log itself writes passes however
// long, and each kind of text Qt takes seconds or its stack to show is refused at once, however
// the text hides its nesting from a reader that only counts tags.

#include "ShellApplication.h"
#include "frames/MLogView.h"
#include "frames/RichTextCost.h"

#include <QElapsedTimer>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

QString Nested(const QString& open, const QString& close, int levels)
{
    return QStringLiteral("<html><body>") + open.repeated(levels) + QStringLiteral("x") + close.repeated(levels)
           + QStringLiteral("</body></html>");
}

const QString kTable = QStringLiteral("<table><tr><td>");
const QString kTableEnd = QStringLiteral("</td></tr></table>");

// What Qt's own reading of a text makes of its tables (the document alone, never laid out): how
// deep they nest, and the most places of one table's grid.
struct QtTables
{
    int deepest = 0;
    qint64 largestGrid = 0;
};

void AddTables(QTextFrame* frame, int level, QtTables& tables)
{
    for (QTextFrame* child : frame->childFrames()) {
        int childLevel = level;
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            childLevel = level + 1;
            tables.deepest = std::max(tables.deepest, childLevel);
            tables.largestGrid = std::max(tables.largestGrid, qint64(table->rows()) * table->columns());
        }
        AddTables(child, childLevel, tables);
    }
}

QtTables ReadByQt(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QtTables tables;
    AddTables(document.rootFrame(), 0, tables);
    return tables;
}

} // namespace

// A log as the view writes it: method reports (tables of a row per time) among lines, a table in
// a table's cell, lists and emphasis, saved through toHtml; thousands of reports still pass.
TEST(RichTextCost, WhatTheLogWritesPassesHoweverLong)
{
    QTextEdit log;
    for (int run = 0; run < 400; ++run) {
        log.append(QStringLiteral("<b>Run %1</b>: <i>Moran's I</i> &lt; 1").arg(run));
        QString report = QStringLiteral("<p><table border=\"1\"><tr><td><b>Time</b></td><td><b>I</b></td></tr>");
        for (int row = 0; row < 10; ++row)
            report += QStringLiteral("<tr><td>%1</td><td>0.5</td></tr>").arg(row);
        log.append(report + QStringLiteral("</table>"));
    }
    log.append(
        QStringLiteral("<table border=\"1\"><tr><td>outer<table><tr><td>inner</td></tr></table></td></tr></table>"));
    log.append(QStringLiteral("<ul><li>a<ul><li>b</li></ul></li></ul><br>"));
    const QString html = log.toHtml();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(RichTextCost::Measure(html), RichTextCost::Quick);
    EXPECT_LT(timer.elapsed(), 2000);
    // And so does what a view showing it would write back.
    EXPECT_TRUE(MLogView::MayShow(html));
    // Read back and written again, it passes again.
    QTextEdit again;
    again.setHtml(html);
    EXPECT_EQ(RichTextCost::Measure(again.toHtml()), RichTextCost::Quick);
}

TEST(RichTextCost, EachCostlyKindIsRefusedAtOnce)
{
    const QString report = QStringLiteral("<tr><td rowspan=100000>x</td></tr><tr><td colspan=100000>y</td></tr>");
    // A paragraph closes the italics opened in the one before it: a reader that only matched end
    // tags would lose the tables Qt keeps open and count one where Qt nests twenty.
    QString hidden = QStringLiteral("<html><body>");
    for (int i = 0; i < 20; ++i)
        hidden += QStringLiteral("<p>") + QStringLiteral("<i>").repeated(10) + QStringLiteral("<p><table><tr><td>")
                  + QStringLiteral("</i>").repeated(10);
    // A stray cell gets a table and a row of its own: once its row is closed, the next one's table
    // would stand in the table.
    const QString stray = QStringLiteral("<td>x</tr>").repeated(20);
    QString innerRows = Nested(kTable, kTableEnd, 1);
    innerRows.replace(QStringLiteral("x"), QStringLiteral("<table>")
                                               + QStringLiteral("<tr><td>a</td><td>b</td></tr>").repeated(5000)
                                               + QStringLiteral("</table>"));
    const struct
    {
        const char* what;
        QString html;
        RichTextCost::Verdict verdict;
    } cases[] = {
        { "tables 20 deep", Nested(kTable, kTableEnd, 20), RichTextCost::TablesTooDeep },
        { "tables 6,000 deep", Nested(kTable, kTableEnd, 6000), RichTextCost::TablesTooDeep },
        { "tables 100,000 deep", Nested(kTable, kTableEnd, 100000), RichTextCost::TablesTooDeep },
        { "tables one past the limit", Nested(kTable, kTableEnd, RichTextCost::kDeepestTables + 1),
          RichTextCost::TablesTooDeep },
        { "divisions 6,000 deep", Nested(QStringLiteral("<div>"), QStringLiteral("</div>"), 6000),
          RichTextCost::TooDeep },
        { "divisions 100,000 deep", Nested(QStringLiteral("<div>"), QStringLiteral("</div>"), 100000),
          RichTextCost::TooDeep },
        { "bold never closed, 100,000 times", QStringLiteral("<b>a").repeated(100000), RichTextCost::TooDeep },
        { "lists 1,000 deep", Nested(QStringLiteral("<ul><li>"), QStringLiteral("</li></ul>"), 1000),
          RichTextCost::TooDeep },
        { "tables hidden by paragraphs", hidden, RichTextCost::TablesTooDeep },
        { "stray cells", stray, RichTextCost::NotFollowed },
        { "5,000 rows in a table's cell", innerRows, RichTextCost::InnerTablesTooLarge },
        { "spans of 100,000 places", QStringLiteral("<table>") + report + QStringLiteral("</table>"),
          RichTextCost::SpansTooLarge },
        { "a span in a character reference",
          QStringLiteral("<table><tr><td colspan=&#57;9999>x</td></tr><tr><td>y</td></tr></table>"),
          RichTextCost::SpansTooLarge },
        { "20,000 style rules",
          QStringLiteral("<style>") + QStringLiteral("p { color: red }").repeated(20000) + QStringLiteral("</style>")
              + QStringLiteral("<p>x</p>").repeated(100),
          RichTextCost::TooManyStyleRules },
        { "a style making spans blocks", QStringLiteral("<span style=\"display: block\"><p>x</p></span>"),
          RichTextCost::NotFollowed },
        { "a style sheet making spans blocks", QStringLiteral("<style>span { Display: block }</style>"),
          RichTextCost::NotFollowed },
        { "a comment", QStringLiteral("<!-- <table> --><p>x</p>"), RichTextCost::NotFollowed },
        { "an end tag of a line break", QStringLiteral("<br><b>x</br>"), RichTextCost::NotFollowed },
        { "a paragraph directly in a table", QStringLiteral("<table><p>x</p></table>"), RichTextCost::NotFollowed },
        { "text directly in a row", QStringLiteral("<table><tr>x<td>y</td></tr></table>"), RichTextCost::NotFollowed },
        { "an end tag that is no table's",
          QStringLiteral("<table><tr><td>x</td></tr></table0><table><tr><td>y</td></tr></table>"),
          RichTextCost::NotFollowed },
        { "a linked style sheet", QStringLiteral("<link rel=stylesheet href=\"x.css\"><p>x</p>"),
          RichTextCost::NotFollowed },
        { "a name run into its closing slash", QStringLiteral("<b/>x"), RichTextCost::NotFollowed },
    };
    for (const auto& c : cases) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(RichTextCost::Measure(c.html), c.verdict) << c.what;
        EXPECT_LT(timer.elapsed(), 1000) << c.what;
    }
}

// At the limits themselves, and what Qt itself closes or never nests, the text passes.
TEST(RichTextCost, TheLimitsAndWhatQtClosesItselfPass)
{
    const QString cases[] = {
        Nested(kTable, kTableEnd, RichTextCost::kDeepestTables),
        // Within html and body.
        Nested(QStringLiteral("<div>"), QStringLiteral("</div>"), RichTextCost::kDeepestElements - 2),
        // Each paragraph and list item closes the one before.
        QStringLiteral("<p>a").repeated(100000),
        QStringLiteral("<ul>") + QStringLiteral("<li>a").repeated(100000) + QStringLiteral("</ul>"),
        QStringLiteral("<p><b>a").repeated(10000),
        // A row closes the cell before it, a cell the one before.
        QStringLiteral("<table>") + QStringLiteral("<tr><td>a<td>b").repeated(10000) + QStringLiteral("</table>"),
        // Line breaks and images hold nothing.
        QStringLiteral("a<br>").repeated(100000),
        QStringLiteral("<img src=\":/application.png\">").repeated(10000),
        QStringLiteral("<meta name=\"qrichtext\" content=\"1\" /><p style=\" margin-top:0px;\">x</p>"),
        QString(),
    };
    for (const QString& html : cases)
        EXPECT_EQ(RichTextCost::Measure(html), RichTextCost::Quick) << qPrintable(html.left(80));
}

// Names, attribute names and values written with character references in each form Qt's parser
// reads (decimal, hexadecimal with either x, named, with a sign or leading zeros, at the text's
// end without the semicolon), and what it leaves as written (a reference of more than eight
// characters, any within single quotes, where a quote after a backslash does not end the value):
// the measure reads each as Qt does. Qt's own document of the text, read beside it, shows the
// tables nested and the grids as large as the verdict says.
TEST(RichTextCost, CharacterReferencesAreReadAsQtReadsThem)
{
    const int past = RichTextCost::kDeepestTables + 1;
    // Four tables deep, a bold element whose value holds the end tags of three of them, then two more.
    const QString escapedQuote = kTable.repeated(4) + QStringLiteral("<b title='\\'>") + kTableEnd.repeated(3)
                                 + QStringLiteral("'>") + kTable.repeated(2) + QStringLiteral("x");
    // A cell of 40,000 places and three rows of one cell below it; Qt gives a cell 20,480 places at
    // most, a grid of 4 x 20,480 = 81,920 places, 4 of them cells.
    const QString threeRows = QStringLiteral("<tr><td>y</td></tr>").repeated(3);
    const auto spans = [&threeRows](const QString& cell) {
        return QStringLiteral("<table><tr><td ") + cell + QStringLiteral(">x</td></tr>") + threeRows
               + QStringLiteral("</table>");
    };
    const struct
    {
        const char* what;
        QString html;
        RichTextCost::Verdict verdict;
        int qtDeepest;        // -1: no table's nesting asked
        qint64 qtLargestGrid; // -1: no grid asked
    } cases[] = {
        { "decimal references in the names",
          Nested(QStringLiteral("<t&#97;ble><t&#114;><t&#100;>"), QStringLiteral("</td></tr></table>"), past),
          RichTextCost::TablesTooDeep, past, -1 },
        { "hexadecimal references",
          Nested(QStringLiteral("<t&#x61;ble><t&#X72;><&#x74;d>"), QStringLiteral("</td></tr></table>"), past),
          RichTextCost::TablesTooDeep, past, -1 },
        { "capitals by reference, a sign, leading zeros and a 0x",
          Nested(QStringLiteral("<&#84;ABLE><T&#+82;><t&#x0x44;>"), QStringLiteral("</td></tr></table>"), past),
          RichTextCost::TablesTooDeep, past, -1 },
        { "an end tag by reference closes its table",
          QStringLiteral("<table><tr><td>x</td></tr></t&#97;ble>").repeated(past), RichTextCost::Quick, 1, -1 },
        { "a name of a named reference is closed by its decimal spelling",
          (QStringLiteral("<x&amp;y>") + kTable + QStringLiteral("a</x&#38;y>")).repeated(past), RichTextCost::Quick, 1,
          -1 },
        // 0x80 is the euro sign of Windows-1252.
        { "a name of a Windows-1252 code point is closed by its character",
          (QStringLiteral("<x&#x80;>") + kTable + QStringLiteral("a</x&#x20ac;>")).repeated(past), RichTextCost::Quick,
          1, -1 },
        { "a quote after a backslash in single quotes", escapedQuote, RichTextCost::TablesTooDeep, 6, -1 },
        { "an attribute name by reference", spans(QStringLiteral("c&#111;lspan=40000")), RichTextCost::SpansTooLarge,
          -1, 81920 },
        { "a value by reference", spans(QStringLiteral("colspan=&#52;0000")), RichTextCost::SpansTooLarge, -1, 81920 },
        { "a value after a named space", spans(QStringLiteral("colspan=\"&nbsp;40000\"")), RichTextCost::SpansTooLarge,
          -1, 81920 },
        // The three rows, then a row of a cell and one of 20,480 places: 4 x 20,481.
        { "a value whose reference ends the text",
          QStringLiteral("<table>") + threeRows + QStringLiteral("<tr><td>x<td colspan=9999&#57"),
          RichTextCost::SpansTooLarge, -1, 81924 },
        { "a value in single quotes keeps its reference", spans(QStringLiteral("colspan='&#52;0000'")),
          RichTextCost::Quick, -1, 4 },
        { "a reference of nine characters is none", spans(QStringLiteral("colspan=&#00000052;0000")),
          RichTextCost::Quick, -1, 4 },
        { "a style sheet by reference",
          QStringLiteral("<st&#121;le>") + QStringLiteral("p { color: red }").repeated(RichTextCost::kStyleRules + 1)
              + QStringLiteral("</style><p>x</p>"),
          RichTextCost::TooManyStyleRules, -1, -1 },
        { "a style making spans blocks by reference",
          QStringLiteral("<span style=\"d&#105;splay: block\"><p>x</p></span>"), RichTextCost::NotFollowed, -1, -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RichTextCost::Measure(c.html), c.verdict) << c.what;
        const QtTables qt = ReadByQt(c.html);
        if (c.qtDeepest >= 0) {
            EXPECT_EQ(qt.deepest, c.qtDeepest) << c.what;
        }
        if (c.qtLargestGrid >= 0) {
            EXPECT_EQ(qt.largestGrid, c.qtLargestGrid) << c.what;
        }
    }
}

// A log text from a file is shown only when what the view then writes of it into a save passes
// too: Qt writes each cell with a paragraph and a line break of its own and every place of a grid
// as a cell, so a text within the limits can come back past them. Whatever the check lets the
// view show, the view writes back so that the check lets it through again.
TEST(RichTextCost, WhatTheViewWritesOfALogItMayShowItMayShowAgain)
{
    // 3,000 cells at the second table level, each a tag and a letter: 6 units at a weight of 3,
    // 18,000 of the 20,000 allowed; written back, each cell is at least its tag, a paragraph and
    // the letter, 27,000.
    const QString innerCells = QStringLiteral("<table><tr><td><table>")
                               + (QStringLiteral("<tr>") + QStringLiteral("<td>x").repeated(10)).repeated(300)
                               + QStringLiteral("</table></td></tr></table>");
    // A row of 100 cells and 100 rows of one at the second level: 199 cells, 10,000 written back.
    const QString raggedRows = QStringLiteral("<table><tr><td><table><tr>") + QStringLiteral("<td>").repeated(100)
                               + QStringLiteral("</tr>") + QStringLiteral("<tr><td>x</tr>").repeated(100)
                               + QStringLiteral("</table></td></tr></table>");
    ASSERT_EQ(RichTextCost::Measure(innerCells), RichTextCost::Quick);
    ASSERT_EQ(RichTextCost::Measure(raggedRows), RichTextCost::Quick);
    EXPECT_FALSE(MLogView::MayShow(innerCells));
    EXPECT_FALSE(MLogView::MayShow(raggedRows));

    QTextEdit log;
    for (int run = 0; run < 50; ++run)
        log.append(QStringLiteral("<b>Run %1</b><table border=\"1\"><tr><td>Time</td><td>I</td></tr>"
                                  "<tr><td>0</td><td>0.5</td></tr></table>")
                       .arg(run));
    const struct
    {
        const char* what;
        QString html;
        bool shown;
    } cases[] = {
        { "the view's own log", log.toHtml(), true },
        { "tables as deep as the measure takes them", Nested(kTable, kTableEnd, RichTextCost::kDeepestTables), true },
        { "500 rows at the second table level",
          QStringLiteral("<table><tr><td><table>") + QStringLiteral("<tr><td>x</td></tr>").repeated(500)
              + QStringLiteral("</table></td></tr></table>"),
          true },
        // 62 elements and a link: written back within html and body, the link with a span of its own.
        { "lists and a link as deep as the measure takes them, without html and body",
          QStringLiteral("<ul><li>a").repeated(RichTextCost::kDeepestElements / 2 - 1)
              + QStringLiteral("<a href=\"x\">y"),
          false },
        // The face comes back as a style.
        { "a font face that would be a style's display and escape",
          QStringLiteral("<font face=\"display\\x\">x</font>"), false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MLogView::MayShow(c.html), c.shown) << c.what;
        if (!c.shown)
            continue;
        MLogView view(nullptr);
        view.SetLogHtml(c.html);
        EXPECT_TRUE(MLogView::MayShow(view.toHtml())) << c.what;
    }
}
