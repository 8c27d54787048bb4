#pragma once
// Edits a box plot's window title, the label below the plot and that label's font. Preview shows
// the fields on the plot with the dialog open, OK keeps them, Cancel (or the close button) puts
// back what the plot had when the dialog opened.

#include <QDialog>
#include <QFont>
#include <QString>

class MBoxPlotWidget;
class QLineEdit;
class QPushButton;

class BoxplotPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    BoxplotPropertiesDlg(MBoxPlotWidget* boxPlot, QWidget* parent);

    QLineEdit* mTitleLineEdit;
    QLineEdit* mLabelLineEdit;
    QPushButton* mFontButton;
    QPushButton* applyButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

public slots:
    void accept() override;
    void reject() override;
    virtual void on_applyButton_clicked();
    virtual void on_mFontButton_clicked();

private:
    void BuildForm();

    MBoxPlotWidget* mBoxPlot;
    QFont mFont;
    QString mSavedTitle;
    QString mSavedLabel;
    QFont mSavedFont;
};
