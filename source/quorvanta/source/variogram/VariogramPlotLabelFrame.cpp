#include "variogram/VariogramPlotLabelFrame.h"

#include <QFontMetrics>
#include <QPainter>

VariogramPlotLabelFrame::VariogramPlotLabelFrame(QWidget* parent) : QFrame(parent) {}

void VariogramPlotLabelFrame::SetLabels(const QString& lower, const QString& upper, QFont font)
{
    mLower = lower;
    mUpper = upper;
    mLabelFont = font;
    update();
}

void VariogramPlotLabelFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (orientation == 0) {
        // The slight rotation keeps the text on the same sub-pixel path as the rotated strips.
        painter.rotate(0.001);
        painter.setFont(titleFont);
        painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignBaseline, title);
        painter.setFont(mLabelFont);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignBaseline, mLower);
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignBaseline, mUpper);
        return;
    }
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics labelMetrics(mLabelFont);
    const int x = width() - titleMetrics.descent();
    painter.save();
    painter.translate(x, height() / 2 + titleMetrics.horizontalAdvance(title) / 2);
    painter.rotate(-90);
    painter.setFont(titleFont);
    painter.drawText(0, 0, title);
    painter.restore();
    painter.setFont(mLabelFont);
    painter.save();
    painter.translate(x, height());
    painter.rotate(-90);
    painter.drawText(0, 0, mLower);
    painter.restore();
    painter.translate(x, labelMetrics.horizontalAdvance(mUpper));
    painter.rotate(-90);
    painter.drawText(0, 0, mUpper);
}
