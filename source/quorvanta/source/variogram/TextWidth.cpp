#include "variogram/TextWidth.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

int TextWidth::Needed(QWidget* widget, const QString& sample)
{
    // A line edit's frame and text margins take about six pixels on each side.
    const int frame = qobject_cast<QLineEdit*>(widget) ? 12 : 2;
    return widget->fontMetrics().horizontalAdvance(sample) + frame;
}

void TextWidth::Fit(QWidget* widget, const QString& sample) { widget->setFixedWidth(Needed(widget, sample)); }

void TextWidth::AtLeast(QWidget* widget, const QString& sample)
{
    widget->setMinimumWidth(std::max(widget->minimumWidth(), Needed(widget, sample)));
}
