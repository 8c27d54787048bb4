#pragma once
// Widths that let a field or a label show the longest text it is given whole, whatever font the
// platform gives the dialog.

#include <QString>

class QWidget;

class TextWidth
{
public:
    // The widget fixed as wide as the sample text with a line edit's frame and margins, or a
    // label's.
    static void Fit(QWidget* widget, const QString& sample);
    // At least as wide as the sample text needs, free to grow.
    static void AtLeast(QWidget* widget, const QString& sample);

private:
    static int Needed(QWidget* widget, const QString& sample);
};
