#pragma once
// "Set dataset time stamps": shows the datasets a file import will make in a dataset tree, where
// the user stamps, renames and groups them, and hands back the groups as the tree shows them.

#include "TimeAPI.h"
#include "importers/ImportField.h"

#include <QDialog>
#include <QList>

class DBFDatasetView;
class QPushButton;

class GroupDatasetsDlg : public QDialog
{
    Q_OBJECT

public:
    GroupDatasetsDlg();

    void SetDatasetGroups(const QList<DatasetGroup>& groups, TimeFormat format);
    QList<DatasetGroup> GetDatasetGroups() const { return mGroups; }

public slots:
    void accept() override;
    void on_helpButton_clicked();

private:
    QList<DatasetGroup> ReadTree() const;

    DBFDatasetView* mDatasetListView;
    QPushButton* OKButton;
    QList<DatasetGroup> mGroups;
};
