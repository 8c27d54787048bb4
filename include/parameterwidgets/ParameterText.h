#pragma once
// The texts the parameter widgets show for values they cannot give: red HTML fragments that the
// run summary and the review page show as they are, while every other value text is escaped.

#include "parameter_widgets_export.h"

#include <QString>

class PARAMETER_WIDGETS_EXPORT ParameterText
{
public:
    // <font color="red">*unspecified*</font>
    static QString Unspecified();
    // The text in a red font tag.
    static QString Red(const QString& text);
    // A value text as the HTML summary shows it: one red message (no other tag inside) passes,
    // anything else (names of geographies, datasets, files, typed texts) is escaped.
    static QString ForSummary(const QString& value);
    // "<" and ">" as entities.
    static QString Escaped(const QString& text);
    // A number in the C locale with format 'g' and precision 6.
    static QString Number(double value);
    // The editor's text as a double; 0 when it is no number.
    static double ToDouble(const QString& text);
};
