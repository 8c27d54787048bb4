#pragma once
// The axis label strip beside a variogram plot: a title centred on the strip and the axis's lower
// and upper bound labels at its ends, written along a horizontal strip or upwards on a vertical one.

#include <QFont>
#include <QFrame>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString mLower;
    QString mUpper;
    QFont mLabelFont;
};
