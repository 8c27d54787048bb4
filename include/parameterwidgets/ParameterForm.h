#pragma once
// Builds the pages of a parameter panel, for the program's panels and the plug-ins' dialogs alike:
// the pages of its tool box, parameter widgets made with their object name, id, label and tip, and
// the review of the settings. The Make functions only make a widget on a page; the members lay it
// out below the fields of the page being filled.

#include "parameter_widgets_export.h"
#include "TimeParameter.h"

#include <QString>

class BoolParameter;
class ComboBoxParameter;
class CustomMethodParameter;
class DatasetParameter;
class DecimalParameter;
class IntegerParameter;
class QHBoxLayout;
class QRadioButton;
class QTextEdit;
class QToolBox;
class QVBoxLayout;
class QWidget;
class StringParameter;

class PARAMETER_WIDGETS_EXPORT ParameterForm
{
public:
    // `box` may be null for a form that adds its pages itself.
    explicit ParameterForm(QToolBox* box) : mBox(box) {}

    // A page with its vertical layout, outside the tool box until its caller adds it; made under
    // `parent` when one is given.
    static QVBoxLayout* NewPage(QWidget** page, const QString& objectName, QWidget* parent = nullptr);
    // A page added to the tool box at once under `title`; the next fields go into it.
    QVBoxLayout* Page(const char* objectName, const char* title);
    // The next fields go into this widget's layout.
    void Into(QWidget* widget, QVBoxLayout* layout);
    QWidget* CurrentWidget() const { return mWidget; }
    QVBoxLayout* CurrentLayout() const { return mLayout; }

    // What every parameter widget has; an empty tip sets none.
    static void Identify(CustomMethodParameter* parameter, const char* objectName, int id, const char* label,
                         const char* tip = "");
    template <class P>
    static P* Make(QWidget* page, const char* objectName, int id, const char* label, const char* tip = "");
    // An empty choice keeps the first item chosen.
    static ComboBoxParameter* MakeChoice(QWidget* page, const char* objectName, int id, const char* label,
                                         const char* tip, const char* items, const char* chosen);
    // An empty choice keeps the widget's own default.
    static BoolParameter* MakeYesNo(QWidget* page, const char* objectName, int id, const char* label, const char* tip,
                                    const char* chosen);
    // An empty range or initial value sets none.
    template <class Number>
    static Number* MakeNumber(QWidget* page, const char* objectName, int id, const char* label, const char* tip,
                              const char* range, const char* initial);
    // An empty list of associated parameters sets none.
    static TimeParameter* MakeTime(QWidget* page, const char* objectName, int id, const char* label, const char* tip,
                                   TimeParameter::Usage usage, const char* associated);
    // "Output folder name", holding `name` until the user types another.
    static StringParameter* MakeFolder(QWidget* page, const char* objectName, int id, const char* tip,
                                       const char* name);

    // The same, laid out on the current page.
    template <class P>
    P* Field(const char* objectName, int id, const char* label);
    // `geoType` 0 keeps the widget's own; `numeric` asks for numeric data.
    DatasetParameter* Dataset(const char* objectName, int id, const char* label, int geoType, bool chooser, bool none,
                              bool numeric = true);
    BoolParameter* YesNo(const char* objectName, int id, const char* label, const char* chosen = "No");
    ComboBoxParameter* Choice(const char* objectName, int id, const char* label, const char* items, const char* chosen);
    DecimalParameter* Decimal(const char* objectName, int id, const char* label, const char* initial,
                              const char* range);
    IntegerParameter* Integer(const char* objectName, int id, const char* label, const char* initial,
                              const char* range);
    StringParameter* Folder(const char* objectName, int id, const char* name);
    QRadioButton* Radio(const char* objectName, const char* text);

    // A row holding the widget behind a fixed 20-pixel spacer.
    static QHBoxLayout* Indented(QWidget* widget);
    // The read-only view of the settings at the foot of `layout`.
    static QTextEdit* Review(QWidget* page, QVBoxLayout* layout, const char* objectName);

private:
    // Below the fields of the current page.
    void Lay(QWidget* widget);

    QToolBox* mBox;
    QWidget* mWidget = nullptr;
    QVBoxLayout* mLayout = nullptr;
};

template <class P>
P* ParameterForm::Make(QWidget* page, const char* objectName, int id, const char* label, const char* tip)
{
    auto* parameter = new P(page);
    Identify(parameter, objectName, id, label, tip);
    return parameter;
}

template <class Number>
Number* ParameterForm::MakeNumber(QWidget* page, const char* objectName, int id, const char* label, const char* tip,
                                  const char* range, const char* initial)
{
    auto* number = Make<Number>(page, objectName, id, label, tip);
    if (*range)
        number->setRangeString(QString::fromLatin1(range));
    if (*initial)
        number->setDefaultValue(QString::fromLatin1(initial));
    return number;
}

template <class P>
P* ParameterForm::Field(const char* objectName, int id, const char* label)
{
    auto* parameter = Make<P>(mWidget, objectName, id, label);
    Lay(parameter);
    return parameter;
}
