#pragma once
// Shows what a method without a help page says about itself.

#include <QDialog>

class QLabel;
class QTextEdit;

class MethodInfoDlg : public QDialog
{
    Q_OBJECT

public:
    // key names the method in the heading; description is HTML.
    MethodInfoDlg(const QString& key, const QString& description, QWidget* parent = nullptr);

    QLabel* mInfoLabel;
    QTextEdit* mInfoTextEdit;
};
