/*
 * Writes numbers beside a colour bar by looking up, for five fixed places along it, the value
 * whose rank has the colour there. SetValues stores the sorted values and asks for a repaint;
 * paintEvent then has Labels work out texts and positions from the bar's current geometry, so
 * nothing needs updating when the bar moves.
 */
#include "variogram/VariogramMapScaleLabels.h"

#include "MDatum.h"
#include "base/TickLabelSpacing.h"
#include "variogram/VariogramMapColorBar.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const double places[] = { 0.0, 0.25, 0.5, 0.75, 1.0 };

} // namespace

VariogramMapScaleLabels::VariogramMapScaleLabels(VariogramMapColorBar* bar, QWidget* parent)
    : QWidget(parent), mBar(bar)
{
    // Set before the width is measured, which uses this font.
    setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 8));
    // Room for the widest text of eight characters the formatter writes.
    setFixedWidth(kTickLength + 3 + QFontMetrics(font()).horizontalAdvance(QStringLiteral("-8.88888")) + 2);
}

void VariogramMapScaleLabels::SetValues(const QVector<double>& ascending)
{
    mValues = ascending;
    update();
}

double VariogramMapScaleLabels::ValueAtFraction(const QVector<double>& ascending, double fraction)
{
    if (ascending.isEmpty())
        return std::nan("");
    // A cell of rank k of n takes the colour of the fraction 1 - k / n.
    const int n = ascending.size();
    // With 8 values, a quarter of the way down gives floor(8 x 0.75) = 6, the second largest. The
    // top gives 8, which the clamp brings back to 7, the largest.
    const int rank = std::clamp(int(std::floor(n * (1.0 - fraction))), 0, n - 1);
    return ascending.at(rank);
}

QVector<VariogramMapScaleLabels::Label> VariogramMapScaleLabels::Labels() const
{
    QVector<Label> labels;
    if (mValues.isEmpty() || !mBar)
        return labels;
    const QRect bar = QRect(mapFromGlobal(mBar->mapToGlobal(QPoint(0, 0))), mBar->size());
    const int top = bar.top() + mBar->frameWidth();
    const int height = bar.height() - 2 * mBar->frameWidth();
    const QFontMetrics metrics(font());
    for (double place : places) {
        // The factor height - 1 puts place 1.0 on the bar's last row rather than just below it.
        const int y = top + int(place * (height - 1));
        const QString text = FormatNumberToWidth(ValueAtFraction(mValues, place), 8);
        // The text is centred on its tick but pushed inwards at the ends so that it is not cut
        // off; the tick itself stays at y.
        const int baseline =
            std::clamp(y + metrics.ascent() / 2 - 1, metrics.ascent(), this->height() - metrics.descent() - 1);
        const QRect box(QPoint(kTickLength + 3, baseline - metrics.ascent()),
                        QPoint(kTickLength + 3 + metrics.horizontalAdvance(text), baseline + metrics.descent()));
        labels.append({ text, box, y });
    }
    return TickLabelSpacing::Kept(labels, [](const Label& label) {
        return TickLabelSpacing::Span { label.box.top(), label.box.bottom() };
    });
}

void VariogramMapScaleLabels::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font());
    for (const Label& label : Labels()) {
        painter.drawLine(0, label.y, kTickLength, label.y);
        painter.drawText(QPoint(label.box.left(), label.box.top() + metrics.ascent()), label.text);
    }
}
