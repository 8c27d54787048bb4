#pragma once
// Lets the user choose which columns of a data table show: one check box per header text.

#include <QDialog>
#include <QMap>
#include <QVector>

class QCheckBox;

class MColumnDlg : public QDialog
{
    Q_OBJECT

public:
    MColumnDlg(const QMap<QString, bool>& columns, QWidget* parent);

    // The map with every entry set from its check box.
    QMap<QString, bool> GetColumns();

private:
    QMap<QString, bool> columns;
    QVector<QCheckBox*> checkBoxes;
};
