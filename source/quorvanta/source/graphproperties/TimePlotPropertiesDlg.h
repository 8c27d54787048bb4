#pragma once
// The display of a time plot in its graph window: the window title, the line widths, whether each
// object's observations are joined, the axis titles and their font, the time bounds in the
// geography's kind of time, the vertical bounds, the date format of the time axis and the tick
// counts. Preview applies everything when the bounds are ascending, OK applies and closes, Cancel
// or closing puts back the plot as it was at opening.

#include <QDialog>
#include <QFont>
#include <QRectF>
#include <QString>

class MTimePlotWidget;
class PolylineLayer;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

class TimePlotPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    // The plot's canvas must hold its one layer of lines of one width.
    TimePlotPropertiesDlg(MTimePlotWidget* plot, QWidget* parent);

    // The date formats offered, by item: "31 Dec 2001" is "d MMM yyyy" and so on; -1 for another.
    static QString DateFormatOfItem(int item);
    static int ItemOfDateFormat(const QString& format);

public slots:
    void accept() override;
    void reject() override;
    virtual bool on_applyButton_clicked();
    virtual void on_helpButton_clicked();
    virtual void on_mFontButton_clicked();

private:
    void BuildForm();
    void Fill();
    PolylineLayer* Layer() const;
    QWidget* PlotWindow() const;
    // The time bounds of the page of the geography's kind of time.
    void ReadTimes(qint64& start, qint64& end) const;
    void GiveWidths(int width, int selectedWidth);

public:
    QLineEdit* mTitleLineEdit;
    QSpinBox* mLineWidthSpinBox;
    QSpinBox* mSelectedWidthSpinBox;
    QCheckBox* mConnectCheckBox;
    QLineEdit* mXLabelLineEdit;
    QLineEdit* mYLabelLineEdit;
    QPushButton* mFontButton;
    QStackedWidget* mWidgetStack;
    QDateEdit* mStartDateEdit;
    QDateEdit* mEndDateEdit;
    QTimeEdit* mStartTimeEdit;
    QTimeEdit* mEndTimeEdit;
    QDateTimeEdit* mStartDateTimeEdit;
    QDateTimeEdit* mEndDateTimeEdit;
    QSpinBox* mStartUnitlessSpinBox;
    QSpinBox* mEndUnitlessSpinBox;
    QComboBox* mTimeFormatComboBox;
    QLineEdit* mYMinLineEdit;
    QLineEdit* mYMaxLineEdit;
    QSpinBox* mXTicksSpinBox;
    QSpinBox* mYTicksSpinBox;
    QPushButton* helpButton;
    QPushButton* applyButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

private:
    MTimePlotWidget* mPlot;
    int mTimeFormat = 0;
    QFont mFont;
    QString mSavedWindowTitle;
    QString mSavedXAxisTitle;
    QString mSavedYAxisTitle;
    QString mSavedDateFormat;
    QFont mSavedTitleFont;
    bool mSavedConnect = false;
    // In seconds across for dates and dates with times, as the plot's rectangle is given.
    QRectF mSavedWorldRect;
    int mSavedXTickCount = 2;
    int mSavedYTickCount = 2;
    int mSavedLineWidth = 1;
    int mSavedSelectedLineWidth = 2;
};
