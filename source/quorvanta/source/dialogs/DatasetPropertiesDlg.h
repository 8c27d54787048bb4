#pragma once
// "Dataset properties": the dataset's name, which can be edited, its value type and its history
// (the long description that imports, calculations and methods append to), shown as plain text.
// OK renames the dataset; closing the window keeps the old name.

#include "DataId.h"

#include <QDialog>

class MDataSource;
class QLabel;
class QLineEdit;
class QTextEdit;

class DatasetPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    DatasetPropertiesDlg(MDataSource& source, DataId id);

    // Runs the dialog and applies the name when it is accepted.
    static void Show(MDataSource& source, DataId id);
    // The type's text for a data source of that kind.
    static QString TypeText(bool raster, int dataType);

private:
    void Apply();

    MDataSource& mSource;
    DataId mId;
    QLineEdit* mNameEdit;
    QLabel* mTypeLabel;
    QTextEdit* mHistory;
};
