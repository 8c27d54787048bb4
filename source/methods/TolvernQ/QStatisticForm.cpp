/*
 * Builds the panel of parameter widgets from a table. The pages and the stacked sub-pages are
 * created first, then each table row is turned into a widget and put on the page its place names,
 * in table order. Fillers and the stack go in after the fields, the pages are added to the panel,
 * and the exposure type's choice is wired to the stack at the very end.
 */
#include "QStatisticForm.h"

#include "BoolParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "IntegerParameter.h"
#include "ParameterFont.h"
#include "ParameterForm.h"
#include "ParameterList.h"
#include "StringParameter.h"
#include "TimeParameter.h"

#include <QComboBox>
#include <QDialog>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The switch makes the widget and sets what belongs to its kind; what the kinds share, such as the
// id, the dependency and the info text, is set once below it.
CustomMethodParameter* Widget(const FormParameter& p, QWidget* page)
{
    const QString text = QString::fromUtf8(p.defaultValue ? p.defaultValue : "");
    const QString range = QString::fromUtf8(p.range ? p.range : "");
    CustomMethodParameter* widget = nullptr;
    switch (p.kind) {
    case 'D':
    case 'G': {
        // A dataset parameter is handled as a geography parameter from here on, since both take
        // the point type and the two geography lists.
        GeographyParameter* geography;
        if (p.kind == 'D') {
            auto* dataset = new DatasetParameter(page);
            dataset->setDataType(p.integerData ? DatasetParameter::DataType_Integer
                                               : DatasetParameter::DataType_Decimal);
            dataset->setShowGeoCombo(p.showGeography);
            geography = dataset;
        } else {
            geography = new GeographyParameter(page);
        }
        geography->setGeoType(GeographyParameter::GeoType_Point);
        geography->setSameGeoParsList(QString::fromUtf8(p.sameGeography));
        geography->setDiffGeoParsList(QString::fromUtf8(p.otherGeography));
        widget = geography;
        break;
    }
    case 'C': {
        auto* choice = new ComboBoxParameter(page);
        choice->setValuesList(range);
        choice->setDefaultValue(text);
        widget = choice;
        break;
    }
    case 'I':
    case 'R': {
        // The cast gives both branches one pointer type; the conditional operator does not accept
        // pointers to two sibling classes.
        NumberParameter* number =
            p.kind == 'I' ? static_cast<NumberParameter*>(new IntegerParameter(page)) : new DecimalParameter(page);
        number->setRangeString(range);
        number->setDefaultValue(text);
        // 0 is a usable parameter id, so the test is for a negative number.
        if (p.below >= 0)
            number->setLTParameter(p.below);
        if (p.above >= 0)
            number->setGTParameter(p.above);
        widget = number;
        break;
    }
    case 'T': {
        auto* time = new TimeParameter(page);
        time->setUsage(TimeParameter::Usage(p.usage));
        // The window and the cohort period are closed at their ends and sum case-time up to there.
        time->setPresetsWholeSpan(true);
        if (p.below >= 0)
            time->setLTParameter(p.below);
        if (p.above >= 0)
            time->setGTParameter(p.above);
        widget = time;
        break;
    }
    case 'B': {
        auto* yesNo = new BoolParameter(page);
        yesNo->setDefaultValue(text);
        widget = yesNo;
        break;
    }
    // S and any letter not listed above end up as a plain text line.
    default: {
        auto* line = new StringParameter(page);
        line->setDefaultValue(text);
        widget = line;
        break;
    }
    }
    ParameterForm::Identify(widget, p.object, p.id, p.name);
    if (p.dependency && *p.dependency)
        widget->setDepParValuesList(QString::fromUtf8(p.dependency));
    // Read without a null test, unlike dependency and info, so a table row has to give a string
    // here.
    if (*p.associated)
        widget->setAssParIdsList(QString::fromUtf8(p.associated));
    if (p.info && *p.info)
        widget->setInfo(QString::fromUtf8(p.info));
    return widget;
}

// An empty widget that takes the spare height, so that the fields stay at the top.
void Stretch(QWidget* page, QVBoxLayout* layout, const char* objectName)
{
    auto* widget = new QWidget(page);
    widget->setObjectName(QString::fromLatin1(objectName));
    QSizePolicy expanding(QSizePolicy::Preferred, QSizePolicy::Expanding);
    expanding.setVerticalStretch(1);
    widget->setSizePolicy(expanding);
    layout->addWidget(widget);
}
} // namespace

// The table needs a row with place -2 and kind C, since its widget is cast to a choice and
// connected at the end. Places from 0 up must be below the number of sub-page names, because they
// index the stack and its layouts directly.
void QStatisticForm::setupUi(QDialog* dialog, const char* objectName, const QVector<FormParameter>& parameters,
                             const QVector<const char*>& exposureSubPages)
{
    dialog->setObjectName(QString::fromLatin1(objectName));
    auto* top = new QVBoxLayout(dialog);
    mToolBox = new ParameterList(dialog);
    mToolBox->setObjectName(QStringLiteral("mToolBox"));
    top->addWidget(mToolBox);

    QWidget* inputPage;
    QVBoxLayout* inputs = ParameterForm::NewPage(&inputPage, "page");
    QWidget* exposurePage;
    QVBoxLayout* exposure = ParameterForm::NewPage(&exposurePage, "page_3");
    QWidget* outputPage;
    QVBoxLayout* output = ParameterForm::NewPage(&outputPage, "page_4");
    exposureStack = new QStackedWidget(exposurePage);
    exposureStack->setObjectName(QStringLiteral("exposureStack"));
    QVector<QVBoxLayout*> subLayouts;
    // The position of a name becomes its index in both the stack and subLayouts, which is the
    // number that place refers to.
    for (const char* name : exposureSubPages) {
        QWidget* subPage;
        QVBoxLayout* layout = ParameterForm::NewPage(&subPage, name);
        exposureStack->addWidget(subPage);
        subLayouts.append(layout);
    }
    for (const FormParameter& p : parameters) {
        if (p.place == -1) {
            inputs->addWidget(Widget(p, inputPage));
        } else if (p.place == -2) {
            exposureTypeParameter = static_cast<ComboBoxParameter*>(Widget(p, exposurePage));
            exposure->addWidget(exposureTypeParameter);
        } else if (p.place == -3) {
            output->addWidget(Widget(p, outputPage));
        } else {
            QWidget* subPage = exposureStack->widget(p.place);
            subLayouts[p.place]->addWidget(Widget(p, subPage));
        }
    }
    // Added only now, so that the stretch stays below the fields of each sub-page.
    for (QVBoxLayout* layout : subLayouts)
        layout->addStretch(1);
    Stretch(inputPage, inputs, "widget");
    // Comes after the loop, so that the stack sits under the exposure type's choice.
    exposure->addWidget(exposureStack);
    Stretch(exposurePage, exposure, "widget_2");
    exposure->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    output->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    QWidget* reviewPage;
    QVBoxLayout* review = ParameterForm::NewPage(&reviewPage, "page_2");
    review->setSpacing(6);
    review->setContentsMargins(9, 9, 9, 9);
    settingsBrowser = ParameterForm::Review(reviewPage, review, "settingsBrowser");
    settingsBrowser->setFont(ParameterFont::Make(false));

    // These calls set the order of the pages, which their object names do not follow: page_2 comes
    // last.
    mToolBox->addItem(inputPage, QStringLiteral("Input "));
    mToolBox->addItem(exposurePage, QStringLiteral("Exposure period"));
    mToolBox->addItem(outputPage, QStringLiteral("Output"));
    mToolBox->addItem(reviewPage, QStringLiteral("Review settings"));
    mToolBox->setCurrentIndex(0);
    exposureStack->setCurrentIndex(0);
    // The index of the choice is used as the stack index, so the choices must be listed in the
    // order of the sub-pages; the third choice shows index 2.
    QObject::connect(exposureTypeParameter, &ComboBoxParameter::currentIndexChanged, exposureStack,
                     &QStackedWidget::setCurrentIndex);
}
