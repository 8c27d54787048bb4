#pragma once
// The parts the plot property dialogs are built of: their window flags (a close button, no
// context help), widgets named as the dialogs' code and tests find them, number fields that take
// any decimal number with an exponent, and the row of Help, Preview, OK and Cancel.

#include <QString>
#include <Qt>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace PlotDialogForm {

constexpr Qt::WindowFlags kFlags =
    Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* Button(const QString& text, const char* name, const char* shortcut);
QLineEdit* NumberEdit(const char* name);
// From the minimum to 99.
QSpinBox* SpinBox(const char* name, int minimum, int step = 1);

struct Buttons
{
    QPushButton* help = nullptr;
    QPushButton* apply = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
// "&Help" on the left when asked for, then "Preview", "&OK" (the default) and "&Cancel".
Buttons AddButtonRow(QBoxLayout* layout, bool withHelp);

} // namespace PlotDialogForm
