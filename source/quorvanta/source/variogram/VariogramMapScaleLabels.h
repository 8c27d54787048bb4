#pragma once
// The numbers of the variogram map's colour bar, written beside it: the map colours its cells by
// the rank of their values, so the bar's top stands for the largest value, its bottom for the
// smallest, and each height between for the value of that rank. Labels are written at the ends,
// the quartiles and the median of the bar, where they have room.

#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

class VariogramMapColorBar;

class VariogramMapScaleLabels : public QWidget
{
public:
    VariogramMapScaleLabels(VariogramMapColorBar* bar, QWidget* parent);

    // The values of the cells with pairs, ascending, as the map last drew them.
    void SetValues(const QVector<double>& ascending);
    // The value drawn at a fraction of the bar's height from its top (0) to its bottom (1).
    static double ValueAtFraction(const QVector<double>& ascending, double fraction);

    struct Label
    {
        QString text;
        QRect box;
        int y;
    };
    // The labels written, in this widget's coordinates.
    QVector<Label> Labels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kTickLength = 3;

    VariogramMapColorBar* mBar;
    QVector<double> mValues;
};
