#pragma once
// A tree whose rows toggle their check box on a click anywhere in the row, and that announces the
// click (with the row, or null off the rows).

#include <QTreeWidget>

class MCheckBoxTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit MCheckBoxTreeWidget(QWidget* parent = nullptr);

signals:
    void itemClicked(QTreeWidgetItem* item);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
