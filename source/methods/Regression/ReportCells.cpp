/*
 * Builds cells by appending to the caller's string; the number overloads turn their value into
 * text and leave the tags to the text overload.
 */
#include "ReportCells.h"

#include "FormatSignificant.h"

void AddTableCell(QString& report, const QString& text, bool bold, const char* colour)
{
    report += QLatin1String("<td>");
    if (bold)
        report += QLatin1String("<b>");
    if (colour)
        report += QStringLiteral("<font color=%1>").arg(QString::fromLatin1(colour));
    report += text;
    // Tags close in the reverse order of their opening, font before bold; a null colour skips the
    // font.
    if (colour)
        report += QLatin1String("</font>");
    if (bold)
        report += QLatin1String("</b>");
    report += QLatin1String("</td>");
}

void AddTableCell(QString& report, int value, bool bold, const char* colour)
{
    AddTableCell(report, QString::number(value), bold, colour);
}

void AddTableCell(QString& report, double value, bool bold, const char* colour)
{
    AddTableCell(report, FormatSignificant(value, 8), bold, colour);
}

QString HtmlText(const QString& text) { return text.toHtmlEscaped(); }
