#pragma once
// The geography properties dialog: the name (which the user may change), history, projection,
// time range and size of one geography. It only shows; GeographyProperties fills and reads it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QTextEdit;

class GeoPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    explicit GeoPropertiesDlg(QWidget* parent);

    QLineEdit* mGeoNameLineEdit;
    QTextEdit* mHistoryTextEdit;
    QLabel* mProjectionLabel;
    QLabel* mTimeRangeLabel;
    QLabel* mObjectCountTitle;
    QLabel* mObjectCountLabel;
};
