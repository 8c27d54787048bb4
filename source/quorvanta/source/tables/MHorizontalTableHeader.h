#pragma once
// The column header of a data table: clickable sections aligned left; a press tells the table
// before the header handles it, so that the table becomes the primary selector first.

#include <QHeaderView>

class MHorizontalTableHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit MHorizontalTableHeader(QWidget* parent);

signals:
    void mousePressSignal();
    void selectUpSignal();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
