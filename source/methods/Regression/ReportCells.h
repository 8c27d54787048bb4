#pragma once
// The cells of the plug-in's HTML report tables: one complete "<td>" cell appended per call, bold
// tags outside the optional font colour. Texts go in as given; callers escape what came from the
// project (dataset and model names) with HtmlText first.

#include <QString>

void AddTableCell(QString& report, const QString& text, bool bold, const char* colour);
void AddTableCell(QString& report, int value, bool bold, const char* colour);
// The value to 8 significant digits; empty when it is not finite.
void AddTableCell(QString& report, double value, bool bold, const char* colour);

// A project's text made safe inside HTML.
QString HtmlText(const QString& text);
