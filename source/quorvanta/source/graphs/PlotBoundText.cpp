/*
 * Turns the text of bound fields into finite numbers, read in the C locale so that "1.5" does not
 * depend on the user's settings.
 */
#include "graphs/PlotBoundText.h"

#include <QLineEdit>
#include <QLocale>

#include <cmath>

bool PlotBoundText::Read(const QString& text, double& value)
{
    bool ok = false;
    const double read = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

bool PlotBoundText::Read(const QLineEdit* edit, double& value) { return Read(edit->text(), value); }

bool PlotBoundText::ReadAscending(const QLineEdit* minimum, const QLineEdit* maximum, double& low, double& high)
{
    // Equal bounds fail too, and low may already be set when this returns false.
    return Read(minimum, low) && Read(maximum, high) && high > low;
}
