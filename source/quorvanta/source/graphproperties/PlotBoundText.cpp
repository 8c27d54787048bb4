/*
 * Turns field text into doubles in three layers: one text, an ascending pair, and the full set of
 * scatterplot fields, each built on the one before. Only the last layer speaks to the user, and it
 * stops at the first fault, so one message appears at a time.
 */
#include "graphproperties/PlotBoundText.h"

#include "base/ProgramServices.h"

#include "ApplicationNames.h"

#include <QLineEdit>
#include <QLocale>

#include <cmath>

bool PlotBoundText::Read(const QString& text, double& value)
{
    bool ok = false;
    // The C locale reads "2.5" the same way whatever decimal mark the user's system has.
    const double read = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(read))
        return false;
    // Written only on success, so the caller's default or earlier number survives a refused text.
    value = read;
    return true;
}

bool PlotBoundText::Read(const QLineEdit* edit, double& value) { return Read(edit->text(), value); }

bool PlotBoundText::ReadAscending(const QLineEdit* minimum, const QLineEdit* maximum, double& low, double& high)
{
    // Equal bounds are refused as well: 3 and 3 give false. By then low and high may already be
    // overwritten.
    return Read(minimum, low) && Read(maximum, high) && high > low;
}

bool PlotBoundText::ScatterFieldsAreSound(const QLineEdit* xMin, const QLineEdit* xMax, const QLineEdit* yMin,
                                          const QLineEdit* yMax, bool axesShown, const QLineEdit* xOrigin,
                                          const QLineEdit* yOrigin)
{
    double low = 0, high = 0;
    if (!ReadAscending(xMin, xMax, low, high)) {
        ProgramServices::warningBox(applicationName,
                                    QStringLiteral("The minimum x value must be less than the maximum."));
        return false;
    }
    if (!ReadAscending(yMin, yMax, low, high)) {
        ProgramServices::warningBox(applicationName,
                                    QStringLiteral("The minimum y value must be less than the maximum."));
        return false;
    }
    double x = 0, y = 0;
    if (axesShown && !(Read(xOrigin, x) && Read(yOrigin, y))) {
        ProgramServices::warningBox(applicationName, QStringLiteral("The axis origin must be a pair of numbers."));
        return false;
    }
    return true;
}
