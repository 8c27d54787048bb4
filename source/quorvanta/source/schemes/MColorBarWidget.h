#pragma once
// Previews a single colour with its fill pattern, or a continuous colour ramp over data values,
// as a property dialog's settings would draw it. The owner sets the fields and repaints.

#include "schemes/MImageFrame.h"

#include <QColor>
#include <QList>

class MColorBarWidget : public MImageFrame
{
    Q_OBJECT

public:
    enum Mode { Nothing = 0, SingleColor = 1, ContinuousRamp = 2 };

    explicit MColorBarWidget(QWidget* parent = nullptr);

    // One value per colour, ascending; unequal list lengths are an internal error.
    void SetContinuousColors(const QList<QColor>& colors, const QList<double>& values);

    // The ramp's colour for column x of a bar w pixels wide.
    QColor RampColor(int x, int w) const;

    QList<QColor> mColors;
    QList<double> mValues;
    int mMode = Nothing;
    int mPattern = Qt::SolidPattern;

protected:
    void paintEvent(QPaintEvent* event) override;
};
