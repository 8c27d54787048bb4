#pragma once
// The Help, OK and Cancel buttons at the foot of the workspace dialogs: Help on the left, OK (the
// default button) and Cancel on the right.

#include <QString>

class QBoxLayout;
class QPushButton;

class DialogButtonRow
{
public:
    explicit DialogButtonRow(QBoxLayout* layout, const QString& okText = QStringLiteral("OK"),
                             const QString& cancelText = QStringLiteral("Cancel"));

    QPushButton* help;
    QPushButton* ok;
    QPushButton* cancel;
};
