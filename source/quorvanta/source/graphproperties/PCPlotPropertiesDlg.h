#pragma once
// The title and the label font of a parallel-coordinate plot in its graph window: Preview applies
// them, OK applies them and closes, Cancel or closing puts back those the plot had at opening.
// Any title is taken, an empty one too.

#include <QDialog>
#include <QFont>
#include <QString>

class MGraphWidget;
class QLineEdit;
class QPushButton;

class PCPlotPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    PCPlotPropertiesDlg(QWidget* parent, MGraphWidget* plot);

public slots:
    void accept() override;
    void reject() override;
    virtual void on_applyButton_clicked();
    virtual void on_mFontButton_clicked();

public:
    QLineEdit* mTitleLineEdit;
    QPushButton* mFontButton;
    QPushButton* applyButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

private:
    QWidget* PlotWindow() const;

    MGraphWidget* mPlot;
    QFont mFont;
    QString mSavedTitle;
    QFont mSavedFont;
};
