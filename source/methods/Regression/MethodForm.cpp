/*
 * Builds the parameter widgets, rows and pages of the method forms from plain C strings. The
 * parameter builders go through Make for what all parameters share, then add what their own kind
 * needs.
 */
#include "MethodForm.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace MethodForm {

// An empty `chosen` leaves the widget's own default in place. The pointer itself must not be null,
// because its first character is read.
ComboBoxParameter* Choice(QWidget* page, const char* objectName, int id, const char* label, const char* tip,
                          const char* choices, const char* chosen)
{
    auto* parameter = Make<ComboBoxParameter>(page, objectName, id, label, tip);
    if (*chosen)
        parameter->setDefaultValue(QString::fromUtf8(chosen));
    parameter->setValuesList(QString::fromUtf8(choices));
    return parameter;
}

BoolParameter* YesNo(QWidget* page, const char* objectName, int id, const char* label, const char* tip,
                     const char* chosen)
{
    auto* parameter = Make<BoolParameter>(page, objectName, id, label, tip);
    if (*chosen)
        parameter->setDefaultValue(QString::fromLatin1(chosen));
    return parameter;
}

TimeParameter* Time(QWidget* page, const char* objectName, int id, const char* label, const char* tip,
                    TimeParameter::Usage usage, const char* geographyIds)
{
    auto* parameter = Make<TimeParameter>(page, objectName, id, label, tip);
    parameter->setUsage(usage);
    parameter->setAssParIdsList(QString::fromLatin1(geographyIds));
    return parameter;
}

StringParameter* Folder(QWidget* page, const char* objectName, int id, const char* tip, const char* name)
{
    auto* parameter = Make<StringParameter>(page, objectName, id, "Output folder name", tip);
    parameter->setDefaultValue(QString::fromUtf8(name));
    return parameter;
}

QBoxLayout* Indented(QWidget* widget)
{
    // The row is made without a parent, so the caller has to add it to a layout.
    auto* row = new QHBoxLayout();
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    row->addWidget(widget);
    return row;
}

// The page has no parent until the caller places it. The layout is installed on the page and is
// deleted with it.
QVBoxLayout* Page(QWidget** page, const char* objectName)
{
    *page = new QWidget();
    (*page)->setObjectName(QString::fromLatin1(objectName));
    return new QVBoxLayout(*page);
}

// Call this last: whatever is added afterwards lands below the stretch.
void Filler(QVBoxLayout* layout) { layout->addStretch(1); }

} // namespace MethodForm
