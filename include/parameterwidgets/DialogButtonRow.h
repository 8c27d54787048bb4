#pragma once
// The row of push buttons at the foot of a dialog or a parameter panel: the buttons of the left
// end, a stretch, then those of the right end, each in the order given. The standard row has Help
// on the left, OK (the default button) and Cancel on the right.

#include "parameter_widgets_export.h"

#include <QList>
#include <QString>

#include <initializer_list>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

class PARAMETER_WIDGETS_EXPORT DialogButtonRow
{
public:
    // Help and Cancel are found by their role and never become the default button, not even while
    // they have the focus; an accepting button is the default button.
    enum Role { Help, Accept, Reject, Action };
    struct Button
    {
        Role role;
        QString text;
        // Null for a button without a name.
        const char* objectName;
    };

    // The standard row, its buttons named "helpButton", "okButton" and "cancelButton".
    explicit DialogButtonRow(QBoxLayout* layout, const QString& okText = QStringLiteral("OK"),
                             const QString& cancelText = QStringLiteral("Cancel"));
    // The buttons are made under `owner`; without one, the widget of `layout` takes them.
    DialogButtonRow(QBoxLayout* layout, std::initializer_list<Button> left, std::initializer_list<Button> right,
                    QWidget* owner = nullptr);

    // The row's own layout, added at the foot of the given one.
    QHBoxLayout* row;
    // From left to right.
    QList<QPushButton*> buttons;
    // The first button of each of these roles; null where the row has none.
    QPushButton* help = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;

private:
    void Add(const Button& button, QWidget* owner);
};
