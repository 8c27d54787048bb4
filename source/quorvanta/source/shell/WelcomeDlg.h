#pragma once
// The greeting at start-up when no file is named: it reports which button ended it (3 import a
// first-generation problem file, 2 go to help, 0 cancel) and whether it is to be shown again.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class WelcomeDlg : public QDialog
{
    Q_OBJECT

public:
    WelcomeDlg();

    bool NotAgain() const;

public slots:
    void on_importButton_clicked();
    void on_helpButton_clicked();
    void mailLinkClicked(const QString& link);

private:
    QLabel* messageLabel;
    QPushButton* importButton;
    QPushButton* helpButton;
    QPushButton* cancelButton;
    QCheckBox* notAgainCheckBox;
};
