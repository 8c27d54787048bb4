/*
 * Lays out and paints the key to a plot's directions. The constructor keeps the valid class
 * indexes and their texts as parallel lists, so one index k serves both. Box sizes the key from
 * the row and column helpers and picks the corner; TextBoxes and Draw call it with the same plot
 * and marks, so frame, texts and line keys agree without a stored layout.
 */
#include "variogram/VariogramDirectionLegend.h"

#include "layers/MPoint.h"
#include "variogram/VariogramSeries.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

VariogramDirectionLegend::VariogramDirectionLegend(const VariogramBounds& angles, const QVector<int>& classes,
                                                   const QFont& font)
    : mFont(font)
{
    // An index outside the angle classes is dropped along with its text, so IsShown counts only
    // the rows that remain.
    for (int c : classes)
        if (c >= 0 && c < angles.size()) {
            mClasses.append(c);
            mTexts.append(DirectionText(angles.at(c)));
        }
}

QString VariogramDirectionLegend::DirectionText(const QPair<double, double>& angleClass)
{
    // The bounds are in radians: a class from pi/8 to 3*pi/8 has its middle at 45 degrees. A
    // middle of 365 reads 5, while exactly 360 stays 360.
    const double middle = (angleClass.first + angleClass.second) * 0.5 * 180.0 / M_PI;
    // Truncated as the list of directions writes it; the small allowance keeps 45 from reading 44.
    int degrees = int(std::floor(middle + 1e-9));
    if (degrees > 360)
        degrees -= 360;
    return QString::asprintf("%d degrees", degrees);
}

int VariogramDirectionLegend::RowHeight() const { return std::max(QFontMetrics(mFont).height(), 11) + 1; }

int VariogramDirectionLegend::RowsPerColumn(const QRect& plot) const
{
    // The 8 matches the 4 pixels Box leaves free above and below. With rows 15 high, a plot of 100
    // takes (100 - 8 - 8) / 15 = 5. The result is at least 1, because Box and TextBoxes divide by
    // it.
    const int room = std::max(1, (plot.height() - 2 * kPadding - 8) / RowHeight());
    return std::max(1, std::min(int(mClasses.size()), room));
}

int VariogramDirectionLegend::ColumnWidth() const
{
    const QFontMetrics metrics(mFont);
    int widest = 0;
    for (const QString& text : mTexts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return kKeyWidth + 4 + widest + kPadding;
}

QRect VariogramDirectionLegend::Box(const QRect& plot, const QVector<QPoint>& marks) const
{
    const int rows = RowsPerColumn(plot);
    // Rounded up: 7 classes at 5 rows give (7 + 4) / 5 = 2 columns.
    const int columns = (int(mClasses.size()) + rows - 1) / rows;
    const int width = columns * ColumnWidth() + kPadding;
    const int height = rows * RowHeight() + 2 * kPadding;
    const int left = plot.left() + 4, right = plot.right() - 4 - width;
    const int top = plot.top() + 4, bottom = plot.bottom() - 4 - height;
    const QRect corners[] = { QRect(right, top, width, height), QRect(left, top, width, height),
                              QRect(right, bottom, width, height), QRect(left, bottom, width, height) };
    // A mark's symbol reaches a few pixels round its point.
    const auto covered = [&marks](const QRect& box) {
        const QRect reach = box.adjusted(-kSymbolReach, -kSymbolReach, kSymbolReach, kSymbolReach);
        return int(std::count_if(marks.begin(), marks.end(), [&reach](const QPoint& p) { return reach.contains(p); }));
    };
    QRect best = corners[0];
    int fewest = covered(best);
    for (const QRect& corner : corners) {
        if (fewest == 0)
            break;
        const int count = covered(corner);
        // Strictly fewer, so a tie keeps the corner that comes earlier in the list.
        if (count < fewest) {
            best = corner;
            fewest = count;
        }
    }
    return best;
}

QVector<QRect> VariogramDirectionLegend::TextBoxes(const QRect& plot, const QVector<QPoint>& marks) const
{
    const QRect box = Box(plot, marks);
    const int rows = RowsPerColumn(plot);
    const QFontMetrics metrics(mFont);
    QVector<QRect> boxes;
    for (int k = 0; k < mClasses.size(); ++k) {
        // A column fills downwards before the next begins: with 5 rows, k = 6 is column 1, row 1.
        const int left = box.left() + kPadding + (k / rows) * ColumnWidth() + kKeyWidth + 4;
        const int top = box.top() + kPadding + (k % rows) * RowHeight();
        boxes.append(QRect(left, top, metrics.horizontalAdvance(mTexts.at(k)), RowHeight() - 1));
    }
    return boxes;
}

void VariogramDirectionLegend::Draw(QPainter& painter, const QRect& plot, const QVector<QPoint>& marks) const
{
    if (!IsShown())
        return;
    painter.save();
    const QRect box = Box(plot, marks);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(150, 150, 150), 1));
    painter.setBrush(QColor(255, 255, 255, 230));
    // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle, hence the
    // shrink by 1.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(mFont);
    const QVector<QRect> texts = TextBoxes(plot, marks);
    for (int k = 0; k < mClasses.size(); ++k) {
        const int series = mClasses.at(k);
        QColor line, fill;
        GetVariogramSeriesColors(series, line, fill);
        const QRect& text = texts.at(k);
        const int y = text.center().y();
        // Undoes the offset that TextBoxes puts before the text, so the two must change together.
        const int keyLeft = text.left() - 4 - kKeyWidth;
        painter.setPen(QPen(QBrush(fill), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(keyLeft + 1, y, keyLeft + kKeyWidth - 1, y);
        MPoint::DrawSymbol(&painter, QPointF(keyLeft + kKeyWidth / 2, y), QString(), GetVariogramSeriesSymbol(series),
                           5, Qt::SolidLine, Qt::SolidPattern, fill, line);
        painter.setPen(Qt::black);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, mTexts.at(k));
    }
    painter.restore();
}
