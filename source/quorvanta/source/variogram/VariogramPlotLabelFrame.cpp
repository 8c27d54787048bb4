/*
 * Measures up to three texts in their own fonts and paints them along a narrow strip. Written()
 * works out the pixel range of each text and lets TickLabelSpacing choose which ones stay;
 * paintEvent calls it on each paint and draws only those, so a resize needs no stored layout.
 * SetLabels schedules a repaint itself, while the public title, orientation and titleFont do not.
 */
#include "variogram/VariogramPlotLabelFrame.h"

#include "base/TickLabelSpacing.h"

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

QVector<VariogramPlotLabelFrame::Piece> VariogramPlotLabelFrame::Written() const
{
    const int lower = QFontMetrics(mLabelFont).horizontalAdvance(mLower);
    const int upper = QFontMetrics(mLabelFont).horizontalAdvance(mUpper);
    const int named = QFontMetrics(titleFont).horizontalAdvance(title);
    QVector<Piece> pieces;
    if (orientation == 0) {
        const int w = width();
        pieces = { { Role::Lower, 0, lower },
                   { Role::Title, (w - named) / 2, (w + named) / 2 },
                   { Role::Upper, w - upper, w } };
    } else {
        const int h = height();
        // Pixel y grows downwards but the text reads upwards, so the lower bound takes the high
        // end. With a height of 100 and a lower label 15 wide it covers 85 to 100, and an upper
        // label 20 wide covers 0 to 20.
        pieces = { { Role::Lower, h - lower, h },
                   { Role::Title, h / 2 - named / 2, h / 2 + named / 2 },
                   { Role::Upper, 0, upper } };
    }
    // Indexed by Role, so the order must match the enum. Empty texts drop out before the spacing
    // is judged and so take no room from the others.
    const QString* texts[] = { &mLower, &title, &mUpper };
    QVector<Piece> shown;
    for (const Piece& piece : pieces)
        if (!texts[int(piece.role)]->isEmpty())
            shown.append(piece);
    return TickLabelSpacing::Kept(shown, [](const Piece& piece) {
        return TickLabelSpacing::Span { piece.low, piece.high };
    });
}

void VariogramPlotLabelFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QVector<bool> written(3, false);
    for (const Piece& piece : Written())
        written[int(piece.role)] = true;
    const bool lowerWritten = written.at(int(Role::Lower)), titleWritten = written.at(int(Role::Title)),
               upperWritten = written.at(int(Role::Upper));
    if (orientation == 0) {
        // The slight rotation keeps the text on the same sub-pixel path as the rotated strips.
        painter.rotate(0.001);
        painter.setFont(titleFont);
        if (titleWritten)
            painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignBaseline, title);
        painter.setFont(mLabelFont);
        if (lowerWritten)
            painter.drawText(rect(), Qt::AlignLeft | Qt::AlignBaseline, mLower);
        if (upperWritten)
            painter.drawText(rect(), Qt::AlignRight | Qt::AlignBaseline, mUpper);
        return;
    }
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics labelMetrics(mLabelFont);
    // All three texts share this baseline. After the turn by -90 degrees descenders point right,
    // so the title font's descent is kept free at the right edge.
    const int x = width() - titleMetrics.descent();
    if (titleWritten) {
        painter.save();
        painter.translate(x, height() / 2 + titleMetrics.horizontalAdvance(title) / 2);
        painter.rotate(-90);
        painter.setFont(titleFont);
        painter.drawText(0, 0, title);
        painter.restore();
    }
    painter.setFont(mLabelFont);
    if (lowerWritten) {
        painter.save();
        painter.translate(x, height());
        painter.rotate(-90);
        painter.drawText(0, 0, mLower);
        painter.restore();
    }
    if (!upperWritten)
        return;
    // Rotated text runs upwards from its origin, so starting one text width down makes it end at y
    // 0.
    painter.translate(x, labelMetrics.horizontalAdvance(mUpper));
    painter.rotate(-90);
    painter.drawText(0, 0, mUpper);
}
