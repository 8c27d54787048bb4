#pragma once
// The About box of the Help menu: the product picture and the version.

#include <QDialog>

class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);
};
