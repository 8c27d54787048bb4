/*
 * Builds parameter widgets page by page for a tool box. Page() starts a page and makes it current,
 * or Into() redirects to an existing widget and layout; builders such as Choice() and YesNo() then
 * create a field there and append it. MakeChoice() and its like take the page explicitly and leave
 * the laying out to the caller. An empty string leaves out a tip, a chosen value or associations;
 * these pointers are dereferenced, so null must not be passed.
 */
#include "ParameterForm.h"

#include "BoolParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "IntegerParameter.h"
#include "StringParameter.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QToolBox>
#include <QVBoxLayout>

QVBoxLayout* ParameterForm::NewPage(QWidget** page, const QString& objectName, QWidget* parent)
{
    *page = new QWidget(parent);
    (*page)->setObjectName(objectName);
    return new QVBoxLayout(*page);
}

QVBoxLayout* ParameterForm::Page(const char* objectName, const char* title)
{
    mLayout = NewPage(&mWidget, QString::fromLatin1(objectName));
    mBox->addItem(mWidget, QString::fromLatin1(title));
    return mLayout;
}

// Fields get widget as their parent but are placed through layout, so the two should belong
// together. They stay current until the next Page() or Into().
void ParameterForm::Into(QWidget* widget, QVBoxLayout* layout)
{
    mWidget = widget;
    mLayout = layout;
}

// Sets parId, by which ParameterList::findParameter and the relations between parameters find a
// widget, so it has to be in place before the list is initialized.
void ParameterForm::Identify(CustomMethodParameter* parameter, const char* objectName, int id, const char* label,
                             const char* tip)
{
    parameter->setObjectName(QString::fromLatin1(objectName));
    parameter->parId = id;
    // An empty label hides the widget's own name.
    parameter->setParName(QString::fromUtf8(label));
    if (*tip)
        parameter->setToolTip(QString::fromUtf8(tip));
}

ComboBoxParameter* ParameterForm::MakeChoice(QWidget* page, const char* objectName, int id, const char* label,
                                             const char* tip, const char* items, const char* chosen)
{
    auto* choice = Make<ComboBoxParameter>(page, objectName, id, label, tip);
    if (*chosen)
        choice->setDefaultValue(QString::fromUtf8(chosen));
    choice->setValuesList(QString::fromUtf8(items));
    return choice;
}

BoolParameter* ParameterForm::MakeYesNo(QWidget* page, const char* objectName, int id, const char* label,
                                        const char* tip, const char* chosen)
{
    auto* yesNo = Make<BoolParameter>(page, objectName, id, label, tip);
    if (*chosen)
        yesNo->setDefaultValue(QString::fromLatin1(chosen));
    return yesNo;
}

TimeParameter* ParameterForm::MakeTime(QWidget* page, const char* objectName, int id, const char* label,
                                       const char* tip, TimeParameter::Usage usage, const char* associated)
{
    auto* time = Make<TimeParameter>(page, objectName, id, label, tip);
    time->setUsage(usage);
    if (*associated)
        time->setAssParIdsList(QString::fromLatin1(associated));
    return time;
}

// The label is fixed. The name is set even when empty, unlike the chosen values in MakeChoice and
// MakeYesNo.
StringParameter* ParameterForm::MakeFolder(QWidget* page, const char* objectName, int id, const char* tip,
                                           const char* name)
{
    auto* folder = Make<StringParameter>(page, objectName, id, "Output folder name", tip);
    folder->setDefaultValue(QString::fromUtf8(name));
    return folder;
}

// Appends, so the order of calls is the order on the page, and with it the position by which
// ParameterList matches presets and saved settings to widgets.
void ParameterForm::Lay(QWidget* widget) { mLayout->addWidget(widget); }

// A geoType of 0 or a false numeric leaves the widget's own setting in place, whereas chooser and
// none are passed on either way.
DatasetParameter* ParameterForm::Dataset(const char* objectName, int id, const char* label, int geoType, bool chooser,
                                         bool none, bool numeric)
{
    auto* dataset = Field<DatasetParameter>(objectName, id, label);
    if (geoType)
        dataset->setGeoType(geoType);
    if (numeric)
        dataset->setDataType(DatasetParameter::DataType_Numeric);
    dataset->setShowGeoCombo(chooser);
    dataset->setAllowChoiceOfNone(none);
    return dataset;
}

BoolParameter* ParameterForm::YesNo(const char* objectName, int id, const char* label, const char* chosen)
{
    auto* yesNo = MakeYesNo(mWidget, objectName, id, label, "", chosen);
    Lay(yesNo);
    return yesNo;
}

ComboBoxParameter* ParameterForm::Choice(const char* objectName, int id, const char* label, const char* items,
                                         const char* chosen)
{
    auto* choice = MakeChoice(mWidget, objectName, id, label, "", items, chosen);
    Lay(choice);
    return choice;
}

DecimalParameter* ParameterForm::Decimal(const char* objectName, int id, const char* label, const char* initial,
                                         const char* range)
{
    // MakeNumber takes the range before the initial value, the reverse of this signature; both are
    // strings, so a swap would compile unnoticed.
    auto* number = MakeNumber<DecimalParameter>(mWidget, objectName, id, label, "", range, initial);
    Lay(number);
    return number;
}

IntegerParameter* ParameterForm::Integer(const char* objectName, int id, const char* label, const char* initial,
                                         const char* range)
{
    auto* number = MakeNumber<IntegerParameter>(mWidget, objectName, id, label, "", range, initial);
    Lay(number);
    return number;
}

StringParameter* ParameterForm::Folder(const char* objectName, int id, const char* name)
{
    auto* folder = MakeFolder(mWidget, objectName, id, "", name);
    Lay(folder);
    return folder;
}

QRadioButton* ParameterForm::Radio(const char* objectName, const char* text)
{
    auto* button = new QRadioButton(QString::fromUtf8(text), mWidget);
    button->setObjectName(QString::fromLatin1(objectName));
    Lay(button);
    return button;
}

// The row is returned without a parent, so the caller must add it to a layout. The fixed spacer
// indents the widget by 20 pixels plus the row's spacing.
QHBoxLayout* ParameterForm::Indented(QWidget* widget)
{
    auto* row = new QHBoxLayout();
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    row->addWidget(widget);
    return row;
}

// Works on the page and layout passed in, not on the current ones, so later fields still go where
// they went before.
QTextEdit* ParameterForm::Review(QWidget* page, QVBoxLayout* layout, const char* objectName)
{
    auto* browser = new QTextEdit(page);
    browser->setObjectName(QString::fromLatin1(objectName));
    browser->setReadOnly(true);
    layout->addWidget(browser);
    return browser;
}
