// The measure of rich text before the log view shows it: what the log itself writes passes however
// long, and each kind of text Qt takes seconds or its stack to show is refused at once, however
// the text hides its nesting from a reader that only counts tags.

#include "ShellApplication.h"
#include "frames/RichTextCost.h"

#include <QElapsedTimer>
#include <QTextEdit>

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
