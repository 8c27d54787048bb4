// Report cells as their texts are worked by hand: the bold tags outside the font tag, no font tag
// without a colour, numbers to 8 significant digits, and texts from the project escaped only by
// the caller. A decimal cell holds at most 8 characters: 68.618961095 shows as 68.61896.

#include "ReportCells.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

TEST(ReportCells, EachCellIsOneCompleteTableCell)
{
    struct Cell
    {
        std::function<void(QString&)> add;
        const char* expected;
    };
    const Cell cells[] = {
        { [](QString& r) { AddTableCell(r, QStringLiteral("Intercept"), true, nullptr); },
          "<td><b>Intercept</b></td>" },
        { [](QString& r) { AddTableCell(r, 0.0123, true, "red"); }, "<td><b><font color=red>0.0123</font></b></td>" },
        { [](QString& r) { AddTableCell(r, QStringLiteral("x"), false, ""); }, "<td><font color=>x</font></td>" },
        { [](QString& r) { AddTableCell(r, 46, false, nullptr); }, "<td>46</td>" },
        { [](QString& r) { AddTableCell(r, 0.0, false, nullptr); }, "<td>0.0</td>" },
        { [](QString& r) { AddTableCell(r, std::numeric_limits<double>::quiet_NaN(), false, nullptr); }, "<td></td>" },
        { [](QString& r) { AddTableCell(r, 68.618961095, false, nullptr); }, "<td>68.61896</td>" },
        { [](QString& r) { AddTableCell(r, QStringLiteral("a<b & c"), false, nullptr); }, "<td>a<b & c</td>" },
        { [](QString& r) { AddTableCell(r, HtmlText(QStringLiteral("<b>x</b> & y")), false, nullptr); },
          "<td>&lt;b&gt;x&lt;/b&gt; &amp; y</td>" },
    };
    for (const Cell& cell : cells) {
        QString report = QStringLiteral("<tr>");
        cell.add(report);
        EXPECT_EQ("<tr>" + std::string(cell.expected), report.toStdString());
    }
}

} // namespace
