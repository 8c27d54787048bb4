/*
 * Formats parameter values for display and the run summary, and reads numbers back from text.
 */
#include "ParameterText.h"

#include <QRegularExpression>

QString ParameterText::Unspecified() { return Red(QStringLiteral("*unspecified*")); }

QString ParameterText::Red(const QString& text)
{
    return QStringLiteral("<font color=\"red\">") + text + QStringLiteral("</font>");
}

// A value keeps its markup only if it is wholly one red message with no angle brackets inside;
// anything else is escaped.
QString ParameterText::ForSummary(const QString& value)
{
    static const QRegularExpression message(QStringLiteral("^<font color=\"red\">[^<>]*</font>$"));
    if (message.match(value).hasMatch())
        return value;
    return Escaped(value);
}

QString ParameterText::Escaped(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    escaped.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return escaped;
}

// Keeps six significant digits: 1234567 becomes 1.23457e+06.
QString ParameterText::Number(double value) { return QString::number(value, 'g', 6); }

// Unreadable text gives 0, indistinguishable from a real zero.
double ParameterText::ToDouble(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}
