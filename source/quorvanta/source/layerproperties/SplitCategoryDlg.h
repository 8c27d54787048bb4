#pragma once
// Asks which values of one category go into a new group, and the new group's name.

#include <QDialog>

class QLineEdit;
class QListWidget;

class SplitCategoryDlg : public QDialog
{
    Q_OBJECT

public:
    explicit SplitCategoryDlg(QWidget* parent);

    QListWidget* mItemList;
    QLineEdit* mGroupName;

protected slots:
    // Shows the help page on grouping and splitting; the dialog stays open.
    virtual void on_helpButton_clicked();
};
