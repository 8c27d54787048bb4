#pragma once
// "Convert data type": the name and value type of a new dataset made from a vector dataset of
// another type, and for decimals written as text the number of decimal places.

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class ConvertDataSetDlg : public QDialog
{
    Q_OBJECT

public:
    ConvertDataSetDlg();

    // Names the two choices after the source type (1 decimal, 2 integer, 4 text).
    virtual void SetDataType(int type);
    virtual QString GetNewDatasetName() const;
    virtual int GetDecimalPlaces() const;
    // The chosen type; 0 for a source type that has no choices.
    int GetNewDataType() const;

public slots:
    void accept() override { QDialog::accept(); }
    void reject() override { QDialog::reject(); }

protected slots:
    virtual void on_datasettype1_toggled(bool checked);
    virtual void on_helpButton_clicked();

private:
    int mDataType = 0;
    QLineEdit* mNameEdit;
    QRadioButton* mFirstChoice;
    QRadioButton* mSecondChoice;
    QLabel* mPlacesLabel;
    QSpinBox* mPlacesSpin;
};
