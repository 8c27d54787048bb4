#pragma once
// The axis label strip beside a variogram plot: a title centred on the strip and the axis's lower
// and upper bound labels at its ends, written along a horizontal strip or upwards on a vertical one.
// On a strip too short for all three the bounds stay and the title is left out (TickLabelSpacing).

#include <QFont>
#include <QFrame>
#include <QVector>

class VariogramPlotLabelFrame : public QFrame
{
public:
    explicit VariogramPlotLabelFrame(QWidget* parent = nullptr);

    void SetLabels(const QString& lower, const QString& upper, QFont font);

    // Set by the owners, followed by update().
    QString title;
    // 0 horizontal (below a plot), any other value vertical (left of a plot).
    int orientation = 0;
    QFont titleFont;

    const QString& LowerLabel() const { return mLower; }
    const QString& UpperLabel() const { return mUpper; }
    const QFont& LabelFont() const { return mLabelFont; }

    // A text the strip writes: which one, and the pixels it covers along the strip (x on a
    // horizontal strip, y on a vertical one).
    enum class Role { Lower, Title, Upper };
    struct Piece
    {
        Role role;
        int low;
        int high;
    };
    // The texts written at the strip's present size, lower bound first; empty texts are not written.
    QVector<Piece> Written() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString mLower;
    QString mUpper;
    QFont mLabelFont;
};
