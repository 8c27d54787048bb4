/*
 * Builds the P-field form by hand: small helpers create the configured choosers, time fields,
 * buttons and rows, and setupUi stacks them on one page from top to bottom. The parId numbers, 0
 * to 5 in display order, tie the form together: the choosers and time fields name each other by
 * them, and the dialog's Run reads its values in the same order. Changing a number here means
 * changing those lists and Run too.
 */
#include "PFieldDlgBase.h"

#include "DatasetParameter.h"
#include "ParameterFont.h"
#include "ParameterList.h"
#include "StringParameter.h"
#include "TimeParameter.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The context has to match the one in the translation files; a text without a translation comes
// back unchanged.
QString Tr(const char* text) { return QCoreApplication::translate("PFieldDlgBase", text); }

// sameGeography is a comma-separated list of the parId values of the other choosers tied to this
// one. The three calls in setupUi name each other mutually: 0 lists "1,2", 1 lists "0,2" and 2
// lists "0,1", so a new dataset chooser has to be added to every list.
DatasetParameter* DecimalDataset(QWidget* page, const char* objectName, int id, const char* name,
                                 const char* sameGeography)
{
    auto* parameter = new DatasetParameter(page);
    parameter->setObjectName(QString::fromLatin1(objectName));
    parameter->parId = id;
    parameter->setParName(Tr(name));
    parameter->setDataType(DatasetParameter::DataType_Decimal);
    parameter->setSameGeoParsList(QString::fromLatin1(sameGeography));
    parameter->setFont(ParameterFont::Make(false));
    return parameter;
}

TimeParameter* Time(QWidget* page, const char* objectName, int id, const char* name, TimeParameter::Usage usage)
{
    auto* parameter = new TimeParameter(page);
    parameter->setObjectName(QString::fromLatin1(objectName));
    parameter->parId = id;
    parameter->setParName(Tr(name));
    parameter->setUsage(usage);
    // The range follows the estimate's dataset: its times and time format.
    parameter->setAssParIdsList(QStringLiteral("0"));
    parameter->setMinimumHeight(30);
    parameter->setMaximumHeight(30);
    parameter->setFont(ParameterFont::Make(false));
    return parameter;
}

QPushButton* MethodButton(QWidget* page, const char* objectName, const char* text)
{
    auto* button = new QPushButton(page);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(Tr(text));
    button->setFixedWidth(100);
    button->setFont(ParameterFont::Make(false));
    return button;
}

// The layout is made without a parent; it gets its owner when setupUi adds it to verticalLayout.
// The field is already a child of the page.
QHBoxLayout* Row(const char* objectName, QWidget* field)
{
    auto* row = new QHBoxLayout();
    row->setObjectName(QString::fromLatin1(objectName));
    row->addWidget(field);
    return row;
}

} // namespace

namespace Ui {

void PFieldDlgBase::setupUi()
{
    mToolBox = new ParameterList(nullptr);
    mToolBox->setObjectName(QStringLiteral("mToolBox"));
    mToolBox->resize(564, 390);
    mToolBox->setWindowTitle(Tr("P-field settings"));
    mToolBox->setWindowIcon(QIcon(QStringLiteral("application.png")));
    mToolBox->setFont(ParameterFont::Make(true));

    page = new QWidget();
    page->setObjectName(QStringLiteral("page"));
    page->setGeometry(0, 0, 545, 344);
    verticalLayout = new QVBoxLayout(page);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(9, 9, 9, 9);

    estimateDatasetParameter = DecimalDataset(page, "estimateDatasetParameter", 0, "Kriging estimate dataset", "1,2");
    estimateDatasetParameter->setGeoType(-1);
    krigingButton = MethodButton(page, "krigingButton", "Kriging method");
    estimateRow = Row("estimateRow", estimateDatasetParameter);
    estimateRow->addWidget(krigingButton);
    verticalLayout->addLayout(estimateRow);

    // On the estimate's geography: no geography of their own to choose.
    varianceDatasetParameter = DecimalDataset(page, "varianceDatasetParameter", 1, "Kriging variance dataset", "0,2");
    varianceDatasetParameter->setShowGeoCombo(false);
    varianceRow = Row("varianceRow", varianceDatasetParameter);
    // As wide as the fixed 100 of a MethodButton, this fills the place where the rows above and
    // below have their button, so the variance chooser doesn't stretch across it.
    varianceRow->addItem(new QSpacerItem(100, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    verticalLayout->addLayout(varianceRow);

    SGSDatasetParameter = DecimalDataset(page, "SGSDatasetParameter", 2, "SGS probability field", "0,1");
    SGSDatasetParameter->setShowGeoCombo(false);
    // The field supplies one realization for each output realization, unlike the estimate and
    // variance, which the simulation reads at realization 0 only.
    SGSDatasetParameter->setRealizationType(DatasetParameter::RealizationType_Multiple);
    SGSButton = MethodButton(page, "SGSButton", "SGS method");
    fieldRow = Row("fieldRow", SGSDatasetParameter);
    fieldRow->addWidget(SGSButton);
    verticalLayout->addLayout(fieldRow);

    // Start and end differ only in id and usage; nothing in the form keeps them in order, which is
    // why Run compares them.
    timeParameter = Time(page, "timeParameter", 3, "Start time", TimeParameter::StartTime);
    verticalLayout->addWidget(timeParameter);
    timeParameter_2 = Time(page, "timeParameter_2", 4, "End time", TimeParameter::EndTime);
    verticalLayout->addWidget(timeParameter_2);

    outputNameParameter = new StringParameter(page);
    outputNameParameter->setObjectName(QStringLiteral("outputNameParameter"));
    outputNameParameter->parId = 5;
    outputNameParameter->setParName(Tr("Output dataset name"));
    outputNameParameter->setDefaultValue(QStringLiteral("P field"));
    outputNameParameter->setFont(ParameterFont::Make(false));
    verticalLayout->addWidget(outputNameParameter);
    // The expanding spacer takes up the spare height, so the fields stay together at the top when
    // the panel grows.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    mToolBox->addItem(page, Tr("P-field settings"));
    mToolBox->setCurrentIndex(0);
}

} // namespace Ui
