/*
 * Builds the widgets of the back-transform form and the rules between its fields. The small
 * helpers make one kind of field each, and setupUi places them on an input page and adds a second
 * page for the review text. Fields refer to each other by numeric id, not by pointer: visibility,
 * the order of the two bounds and the shared geography are all stated that way. The same ids, 0 to
 * 9, are the positions at which BackTransformRun reads the values, so renumbering a field means
 * changing both places.
 */
#include "BackTransformDlgBase.h"

#include "BoolParameter.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "ParameterFont.h"
#include "ParameterForm.h"
#include "ParameterList.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Restricts the choice to numeric datasets, since scores, reference values and weights are all
// used in arithmetic.
DatasetParameter* NumericDataset(QWidget* page, const char* objectName, int id, const char* name)
{
    auto* parameter = ParameterForm::Make<DatasetParameter>(page, objectName, id, name);
    parameter->setDataType(DatasetParameter::DataType_Numeric);
    return parameter;
}

// The three switches start at "No", which keeps the fields that depend on them hidden until the
// user asks for them.
BoolParameter* NoByDefault(QWidget* page, const char* objectName, int id, const char* name)
{
    return ParameterForm::MakeYesNo(page, objectName, id, name, "", "No");
}

// A decimal field shown only while the yes/no parameter of the given id says "Yes".
DecimalParameter* DependentDecimal(QWidget* page, const char* objectName, int id, const char* name, int switchId)
{
    auto* parameter = ParameterForm::Make<DecimalParameter>(page, objectName, id, name);
    // The condition is text made of the switch's id and the answer that shows the field: switchId
    // 3 gives "3,Yes". The answer must match the wording of the yes/no parameter.
    parameter->setDepParValuesList(QStringLiteral("%1,Yes").arg(switchId));
    return parameter;
}

// The bounds sit indented behind a fixed spacer.
QHBoxLayout* Indented(QWidget* field, const char* objectName)
{
    QHBoxLayout* row = ParameterForm::Indented(field);
    row->setObjectName(QString::fromLatin1(objectName));
    return row;
}

} // namespace

namespace Ui {

// Call once, before any member is used: until then the pointers are null. The widgets are created
// under the dialog or one of its pages, so Qt's parent ownership deletes them and the members are
// plain observers.
void BackTransformDlgBase::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("BackTransformDlgBase"));
    dialog->resize(500, 563);
    dialog->setWindowTitle(QStringLiteral("Form"));
    dialog->setWindowIcon(QIcon(QStringLiteral("../Experimental/application.png")));

    verticalLayout_4 = new QVBoxLayout(dialog);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    mToolBox = new ParameterList(dialog);
    mToolBox->setObjectName(QStringLiteral("mToolBox"));

    // NewPage sets the page pointer through its argument and returns the page's layout, so it has
    // to run before a field is created on that page.
    verticalLayout = ParameterForm::NewPage(&page, QStringLiteral("page"));
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    datasetParameter = NumericDataset(page, "datasetParameter", 0, "Dataset");
    datasetParameter->setGeoType(-1);
    verticalLayout->addWidget(datasetParameter);

    // The reference and its weights lie on one geography, chosen through the reference.
    referenceDatasetParameter = NumericDataset(page, "referenceDatasetParameter", 1, "Reference dataset");
    referenceDatasetParameter->setGeoType(-1);
    referenceDatasetParameter->setShowGeoCombo(true);
    // The link is declared on both sides: parameter 1 names 2 here, and parameter 2 names 1 below.
    referenceDatasetParameter->setSameGeoParsList(QStringLiteral("2"));
    verticalLayout->addWidget(referenceDatasetParameter);

    weightDatasetParameter = NumericDataset(page, "weightDatasetParameter", 2, "Weight dataset");
    weightDatasetParameter->setShowGeoCombo(false);
    // Weights are optional. BackTransformRun takes a negative id at this position as a run without
    // weights.
    weightDatasetParameter->setAllowChoiceOfNone(true);
    weightDatasetParameter->setSameGeoParsList(QStringLiteral("1"));
    verticalLayout->addWidget(weightDatasetParameter);

    useGlobalValuesParameter =
        NoByDefault(page, "useGlobalValuesParameter", 3, "Specify min and max transformed values");
    verticalLayout->addWidget(useGlobalValuesParameter);

    minValueParameter = DependentDecimal(page, "minValueParameter", 4, "Minimum transformed value", 3);
    // The minimum must not exceed parameter 5, and the maximum below must not fall under parameter
    // 4. Each field carries its half of the rule, so that editing either one checks the pair.
    minValueParameter->setLTEParameter(5);
    horizontalLayout = Indented(minValueParameter, "horizontalLayout");
    verticalLayout->addLayout(horizontalLayout);

    maxValueParameter = DependentDecimal(page, "maxValueParameter", 5, "Maximum transformed value", 3);
    maxValueParameter->setGTEParameter(4);
    horizontalLayout_2 = Indented(maxValueParameter, "horizontalLayout_2");
    verticalLayout->addLayout(horizontalLayout_2);

    // The tail models raise to 1 / omega: only a positive omega is accepted.
    useLowerTailModelParameter = NoByDefault(page, "useLowerTailModelParameter", 6, "Use lower-tail model");
    verticalLayout->addWidget(useLowerTailModelParameter);
    lowerOmegaParameter = DependentDecimal(page, "lowerOmegaParameter", 7, "Lower-tail omega", 6);
    // The open end at 0 excludes 0 itself. BackTransformRun::ReadValues checks the same range
    // again for a model that is switched on.
    lowerOmegaParameter->setRangeString(QStringLiteral("(0,inf)"));
    verticalLayout->addWidget(lowerOmegaParameter);

    useUpperTailModelParameter = NoByDefault(page, "useUpperTailModelParameter", 8, "Use upper-tail model");
    verticalLayout->addWidget(useUpperTailModelParameter);
    upperOmegaParameter = DependentDecimal(page, "upperOmegaParameter", 9, "Upper-tail omega", 8);
    upperOmegaParameter->setRangeString(QStringLiteral("(0,inf)"));
    verticalLayout->addWidget(upperOmegaParameter);

    // Keeps the fields at the top.
    widget = new QWidget(page);
    widget->setObjectName(QStringLiteral("widget"));
    QSizePolicy expanding(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The empty widget takes the spare height because it alone is given a vertical stretch here.
    expanding.setVerticalStretch(1);
    widget->setSizePolicy(expanding);
    verticalLayout->addWidget(widget);
    mToolBox->addItem(page, QStringLiteral("Input "));

    vboxLayout = ParameterForm::NewPage(&page_2, QStringLiteral("page_2"));
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    vboxLayout->setSpacing(6);
    vboxLayout->setContentsMargins(9, 9, 9, 9);
    // This browser receives the HTML summary that BackTransformDlg::UpdateSummary writes.
    settingsBrowser = ParameterForm::Review(page_2, vboxLayout, "settingsBrowser");
    settingsBrowser->setFont(ParameterFont::Make(false));
    mToolBox->addItem(page_2, QStringLiteral("Review settings"));

    verticalLayout_4->addWidget(mToolBox);
    // Index 0 is the input page, the first one added, so the form opens there and not on the
    // review.
    mToolBox->setCurrentIndex(0);
}

} // namespace Ui
