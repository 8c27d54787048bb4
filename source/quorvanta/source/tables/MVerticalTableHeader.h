#pragma once
// The row header of a data table: a press tells the table before the header handles it, and a
// drag with the left button above the header's top edge asks the table to extend the selection
// upwards.

#include <QHeaderView>

class MVerticalTableHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit MVerticalTableHeader(QWidget* parent);

signals:
    void mousePressSignal();
    void selectUpSignal();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
