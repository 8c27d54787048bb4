#pragma once
// Building blocks of the method dialogs' forms: parameter widgets made with their id, object name,
// label and help text, rows indented behind a fixed spacer, and the pages of the tool box.

#include "BoolParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "EditableListParameter.h"
#include "GeographyParameter.h"
#include "IntegerParameter.h"
#include "ParameterList.h"
#include "SpatialWeightSetParameter.h"
#include "StringParameter.h"
#include "TimeParameter.h"

class QBoxLayout;
class QVBoxLayout;

namespace MethodForm {

// Sets what every parameter has; an empty tip sets none.
template <class Parameter>
Parameter* Make(QWidget* page, const char* objectName, int id, const char* label, const char* tip)
{
    auto* parameter = new Parameter(page);
    parameter->setObjectName(QString::fromLatin1(objectName));
    parameter->parId = id;
    parameter->setParName(QString::fromUtf8(label));
    if (*tip)
        parameter->setToolTip(QString::fromUtf8(tip));
    return parameter;
}

ComboBoxParameter* Choice(QWidget* page, const char* objectName, int id, const char* label, const char* tip,
                          const char* choices, const char* chosen);
BoolParameter* YesNo(QWidget* page, const char* objectName, int id, const char* label, const char* tip,
                     const char* chosen);
TimeParameter* Time(QWidget* page, const char* objectName, int id, const char* label, const char* tip,
                    TimeParameter::Usage usage, const char* geographyIds);
StringParameter* Folder(QWidget* page, const char* objectName, int id, const char* tip, const char* name);

template <class Number>
Number* NumberField(QWidget* page, const char* objectName, int id, const char* label, const char* tip,
                    const char* range, const char* initial)
{
    auto* parameter = Make<Number>(page, objectName, id, label, tip);
    parameter->setRangeString(QString::fromLatin1(range));
    parameter->setDefaultValue(QString::fromLatin1(initial));
    return parameter;
}

// A row holding the widget behind a fixed 20-pixel spacer.
QBoxLayout* Indented(QWidget* widget);
// A page of the tool box with its vertical layout.
QVBoxLayout* Page(QWidget** page, const char* objectName);
// The bottom of a settings page, taking the height that remains.
void Filler(QVBoxLayout* layout);

} // namespace MethodForm
