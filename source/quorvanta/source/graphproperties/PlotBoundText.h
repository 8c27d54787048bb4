#pragma once
// The numbers that the plot property dialogs read from their bound and origin fields: only a
// finite number is one, so that an unfinished entry ("1e", "-"), an empty field, letters or a
// number beyond the doubles ("1e400") leave the plot as it was instead of counting as 0 or as
// infinity.

#include <QString>

class QLineEdit;

class PlotBoundText
{
public:
    static bool Read(const QString& text, double& value);
    static bool Read(const QLineEdit* edit, double& value);
    // An ascending pair of numbers.
    static bool ReadAscending(const QLineEdit* minimum, const QLineEdit* maximum, double& low, double& high);
    // A scatterplot's two pairs of bounds ascending and, while its axes are shown, its origin a pair
    // of numbers; otherwise the user is told which is not, and false.
    static bool ScatterFieldsAreSound(const QLineEdit* xMin, const QLineEdit* xMax, const QLineEdit* yMin,
                                      const QLineEdit* yMax, bool axesShown, const QLineEdit* xOrigin,
                                      const QLineEdit* yOrigin);
};
