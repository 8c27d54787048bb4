#pragma once
// Prepares the import of a problem file of the product's first generation: the file is read and
// every data set and weights file it names is looked for beside it, each data set opened for its
// row count; the user then chooses the geography for the data (a matching shapefile, or with
// Shift held a provisional geography) and the time representation and stamp of the data.

#include "TimeAPI.h"
#include "TimeStamp.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class ImportProblemFileDlg : public QDialog
{
    Q_OBJECT

public:
    ImportProblemFileDlg(bool allowProvisional, QWidget* parent = nullptr);

    // Opens a Gauss data set and gives its row count; false with the reader's message.
    using DataSetReader = std::function<bool(const QString& path, int& rows, QString& error)>;
    static DataSetReader dataSetReader;

    QString mLastPath;
    QString mProblemFile;
    QString mShapefile;
    TimeStamp mTimeStamp;
    int mTimeFormat = DateOnly;
    int mObjectCount = 0;
    bool mIncompatible = false;
    QString mFirstDataName;
    bool mAllowProvisional;

    QRadioButton* shapefileRadioButton;

public slots:
    void on_filenameButton_clicked();
    void on_shapefileNameButton_clicked();
    void on_shapefileNameButton_2_clicked();
    void on_shapefileRadioButton_toggled(bool checked);
    void on_timeRepComboBox_activated(int format);
    void on_timeStampButton_clicked();
    void on_helpButton_clicked();
    void UpdateOKButton();

private:
    void BuildForm();
    bool ReadProblemFile(const QString& path);
    void ChooseShapefile(QLineEdit* field);
    void ShowTimeStamp();
    static void Warn(const QString& text);

    QLineEdit* filenameLineEdit;
    QStackedWidget* stackedWidget;
    QLineEdit* shapefileLineEdit;
    QLineEdit* shapefileLineEdit_2;
    QLabel* shapefileNameLabel;
    QPushButton* shapefileNameButton;
    QRadioButton* adHocGeographyRadioButton;
    QComboBox* timeRepComboBox;
    QLineEdit* timeStampLineEdit;
    QPushButton* OKButton;
};
