/*
 * Asks which scatterplot to draw: two datasets against each other, or one dataset at two times.
 * The chosen geography drives the rest of the form, since it refills the dataset lists, picks the
 * page of time editors and sets their first values. The lists keep ids as item data, and the
 * getters turn the current items back into datasets, times and point schemes. OK closes the dialog
 * only after a check that the choice has something to draw.
 */
#include "graphwindows/ScatterPlotInputDlg.h"

#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "plots/ScatterPointSchemes.h"

#include "ApplicationNames.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "TimeStamp.h"
#include "VELT_ConstDataContainer.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {

// CustomizeWindowHint switches off the default window hints, so the title bar gets just the system
// menu and the close button named here.
constexpr Qt::WindowFlags kFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The width follows a fixed minimum of 12 characters and not the longest item, so long dataset
// names don't widen the dialog.
QComboBox* Combo(const char* name)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    return combo;
}

// A row of the type box, indented under its radio button.
QHBoxLayout* IndentedRow(QWidget* label, QWidget* field)
{
    auto* row = new QHBoxLayout;
    row->addSpacing(30);
    row->addWidget(label);
    row->addWidget(field, 1);
    return row;
}

// A page of the time editors: "X time:" above "Y time:".
template <typename Editor>
QWidget* TimePage(const char* name, Editor* x, Editor* y)
{
    // The page's layout makes the labels and both editors children of the page, which then owns
    // them.
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* xLabel = new QLabel(QStringLiteral("X time:"));
    xLabel->setTextFormat(Qt::RichText);
    auto* yLabel = new QLabel(QStringLiteral("Y time:"));
    yLabel->setTextFormat(Qt::RichText);
    grid->addWidget(xLabel, 0, 0);
    grid->addWidget(x, 0, 1);
    grid->addWidget(yLabel, 1, 0);
    grid->addWidget(y, 1, 1);
    return page;
}

// A null format keeps the editor's own default format, as the two time-of-day editors do. With
// keyboard tracking off, a half-typed date sends no change signals.
template <typename Editor>
Editor* TimeEditor(const char* name, const char* format)
{
    auto* editor = new Editor;
    editor->setObjectName(QString::fromLatin1(name));
    if (format)
        editor->setDisplayFormat(QString::fromLatin1(format));
    editor->setKeyboardTracking(false);
    return editor;
}

QSpinBox* NumberEditor(const char* name)
{
    auto* editor = new QSpinBox;
    editor->setObjectName(QString::fromLatin1(name));
    // The geography's times are whole numbers of any size, not 0 to 99.
    editor->setRange(INT_MIN, INT_MAX);
    editor->setKeyboardTracking(false);
    return editor;
}

// Reads the id stored with the current item. An empty list has index -1 and no item data, so
// toInt() gives 0 and the result is DataId(0).
DataId IdOf(const QComboBox* combo) { return DataId(combo->itemData(combo->currentIndex()).toInt()); }

} // namespace

// The map must be keyed by each geography's own id. The list stores GetId() with every name, and
// GeographyOf() later looks that number up as the map's key.
ScatterPlotInputDlg::ScatterPlotInputDlg(const QMap<int, MGeoData*>& geographies, QWidget* parent)
    : QDialog(parent, kFlags), mGeographies(geographies)
{
    // Creates all the controls, so it has to come before anything that touches them.
    BuildForm();
    SingleDataSetComboBox->setEnabled(false);
    VELT_ASSERT_MSG(mGeographies.size() > 0, "gd.size() > 0");
    for (MGeoData* geography : mGeographies)
        geographyComboBox->addItem(geography->GetName(), geography->GetId());
    // Filling a combo box in code doesn't emit activated(), so the slot is called by hand to load
    // the lists of the first geography.
    on_geographyComboBox_activated(0);
    for (QWidget* control : { static_cast<QWidget*>(XDataSetComboBox), static_cast<QWidget*>(YDataSetComboBox),
                              static_cast<QWidget*>(xDatasetLabel), static_cast<QWidget*>(yDatasetLabel),
                              static_cast<QWidget*>(pointColorCheckBox), static_cast<QWidget*>(pointSizeCheckBox) })
        control->setEnabled(true);
    pointColorCombo->setEnabled(pointColorCheckBox->isChecked());
    pointSizeCombo->setEnabled(pointSizeCheckBox->isChecked());
    SingleDataSetComboBox->setEnabled(false);
    singleDatasetLabel->setEnabled(false);
    mWidgetStack->setEnabled(false);
    mTwoTimes = 0;
    // The form starts with two datasets chosen, so OK needs an entry in both the X and the Y list.
    OKButton->setEnabled(XDataSetComboBox->count() > 0 && YDataSetComboBox->count() > 0);

    // Connected last, so the changes made above don't run the slots. The slot names also fit the
    // pattern of QMetaObject::connectSlotsByName(), and calling that as well could connect slots
    // twice.
    connect(dataSetTypeRadioButton, &QRadioButton::toggled, this,
            &ScatterPlotInputDlg::on_dataSetTypeRadioButton_toggled);
    connect(geographyComboBox, qOverload<int>(&QComboBox::activated), this,
            &ScatterPlotInputDlg::on_geographyComboBox_activated);
    connect(helpButton, &QPushButton::clicked, this, &ScatterPlotInputDlg::on_helpButton_clicked);
    connect(pointColorCheckBox, &QCheckBox::toggled, this, &ScatterPlotInputDlg::on_pointColorCheckBox_toggled);
    connect(pointSizeCheckBox, &QCheckBox::toggled, this, &ScatterPlotInputDlg::on_pointSizeCheckBox_toggled);
    connect(OKButton, &QPushButton::clicked, this, &ScatterPlotInputDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &ScatterPlotInputDlg::reject);
}

ScatterPlotInputDlg::~ScatterPlotInputDlg() = default;

// Only creates and arranges the controls; lists and time values come from
// on_geographyComboBox_activated(). Widgets are made without a parent and get one when their row
// joins a layout that belongs to the dialog or the group box. A control left out of the layouts
// would have no owner.
void ScatterPlotInputDlg::BuildForm()
{
    setObjectName(QStringLiteral("ScatterPlotInputDlgBase"));
    setWindowTitle(QStringLiteral("Create scatterplot "));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(400, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);

    auto* geographyRow = new QHBoxLayout;
    auto* geographyLabel = new QLabel(QStringLiteral("Geography:"));
    geographyLabel->setObjectName(QStringLiteral("textLabel1_2"));
    geographyComboBox = Combo("geographyComboBox");
    geographyLabel->setBuddy(geographyComboBox);
    geographyRow->addWidget(geographyLabel);
    geographyRow->addWidget(geographyComboBox, 1);
    layout->addLayout(geographyRow);

    auto* groupBox = new QGroupBox(QStringLiteral("Type"));
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setFixedHeight(290);
    auto* type = new QVBoxLayout(groupBox);
    dataSetTypeRadioButton = new QRadioButton(QStringLiteral("Two datasets"));
    dataSetTypeRadioButton->setObjectName(QStringLiteral("dataSetTypeRadioButton"));
    dataSetTypeRadioButton->setChecked(true);
    type->addWidget(dataSetTypeRadioButton);
    xDatasetLabel = new QLabel(QStringLiteral("X dataset:"));
    xDatasetLabel->setObjectName(QStringLiteral("xDatasetLabel"));
    XDataSetComboBox = Combo("XDataSetComboBox");
    type->addLayout(IndentedRow(xDatasetLabel, XDataSetComboBox));
    yDatasetLabel = new QLabel(QStringLiteral("Y dataset:"));
    yDatasetLabel->setObjectName(QStringLiteral("yDatasetLabel"));
    YDataSetComboBox = Combo("YDataSetComboBox");
    type->addLayout(IndentedRow(yDatasetLabel, YDataSetComboBox));
    pointColorCheckBox = new QCheckBox(QStringLiteral("Point color dataset:"));
    pointColorCheckBox->setObjectName(QStringLiteral("pointColorCheckBox"));
    pointColorCombo = Combo("pointColorCombo");
    // Matches the unchecked box beside it. The list becomes usable when the box is checked.
    pointColorCombo->setEnabled(false);
    type->addLayout(IndentedRow(pointColorCheckBox, pointColorCombo));
    pointSizeCheckBox = new QCheckBox(QStringLiteral("Point size dataset:"));
    pointSizeCheckBox->setObjectName(QStringLiteral("pointSizeCheckBox"));
    pointSizeCombo = Combo("pointSizeCombo");
    pointSizeCombo->setEnabled(false);
    type->addLayout(IndentedRow(pointSizeCheckBox, pointSizeCombo));
    timeTypeRadioButton = new QRadioButton(QStringLiteral("Two times (single dataset)"));
    timeTypeRadioButton->setObjectName(QStringLiteral("timeTypeRadioButton"));
    type->addWidget(timeTypeRadioButton);
    singleDatasetLabel = new QLabel(QStringLiteral("Dataset:"));
    singleDatasetLabel->setObjectName(QStringLiteral("singleDatasetLabel"));
    SingleDataSetComboBox = Combo("SingleDataSetComboBox");
    type->addLayout(IndentedRow(singleDatasetLabel, SingleDataSetComboBox));

    mWidgetStack = new QStackedWidget;
    mWidgetStack->setObjectName(QStringLiteral("mWidgetStack"));
    mXDateEdit = TimeEditor<QDateEdit>("mXDateEdit", "M-d-yyyy");
    mYDateEdit = TimeEditor<QDateEdit>("mYDateEdit", "M-d-yyyy");
    mXTimeEdit = TimeEditor<QTimeEdit>("mXTimeEdit", nullptr);
    mYTimeEdit = TimeEditor<QTimeEdit>("mYTimeEdit", nullptr);
    mXDateTimeEdit = TimeEditor<QDateTimeEdit>("mXDateTimeEdit", "M-d-yyyy h:mm:ss AP");
    mYDateTimeEdit = TimeEditor<QDateTimeEdit>("mYDateTimeEdit", "M-d-yyyy h:mm:ss AP");
    mXUnitlessSpinBox = NumberEditor("mXUnitlessSpinBox");
    mYUnitlessSpinBox = NumberEditor("mYUnitlessSpinBox");
    // The page index is the geography's time format.
    mWidgetStack->addWidget(TimePage("page", mXDateEdit, mYDateEdit));
    mWidgetStack->addWidget(TimePage("page1", mXTimeEdit, mYTimeEdit));
    mWidgetStack->addWidget(TimePage("page2", mXDateTimeEdit, mYDateTimeEdit));
    mWidgetStack->addWidget(TimePage("page3", mXUnitlessSpinBox, mYUnitlessSpinBox));
    mWidgetStack->setCurrentIndex(0);
    auto* stackRow = new QHBoxLayout;
    stackRow->addSpacing(30);
    stackRow->addWidget(mWidgetStack, 1);
    type->addLayout(stackRow);
    type->addStretch();
    layout->addWidget(groupBox);

    auto* buttons = new QHBoxLayout;
    helpButton = new QPushButton(QStringLiteral("Help"));
    helpButton->setObjectName(QStringLiteral("helpButton"));
    // Buttons in a dialog are auto-default unless told otherwise. With this off for Help and
    // Cancel, Enter still presses OK when one of them has the focus.
    helpButton->setAutoDefault(false);
    OKButton = new QPushButton(QStringLiteral("&OK"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Has to follow the button's text, because setting a text replaces the shortcut.
    OKButton->setShortcut(QKeySequence(QStringLiteral("Alt+O")));
    OKButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("&Cancel"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setShortcut(QKeySequence(QStringLiteral("Alt+C")));
    cancelButton->setAutoDefault(false);
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(cancelButton);
    layout->addStretch();
    layout->addLayout(buttons);
}

// Goes from list item to geography by the id stored with the item. An id that isn't in the map
// gives null, and an index of -1 is looked up as id 0.
MGeoData* ScatterPlotInputDlg::GeographyOf(const QComboBox* combo, int index) const
{
    return mGeographies.value(combo->itemData(index).toInt(), nullptr);
}

// Reloads everything that depends on the geography. Take a static number dataset A, a text dataset
// B and a number dataset C that changes over time. X, Y, color and size then list A and C, the
// single list holds C, X starts on A and Y on C.
void ScatterPlotInputDlg::on_geographyComboBox_activated(int index)
{
    MGeoData* geography = GeographyOf(geographyComboBox, index);
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    // Emptied before the source is checked, so datasets of the previous geography can't stay on
    // offer.
    for (QComboBox* combo :
         { XDataSetComboBox, YDataSetComboBox, pointColorCombo, pointSizeCombo, SingleDataSetComboBox })
        combo->clear();
    if (!source)
        return;
    for (const DataId& id : source->GetDatasetIds()) {
        // Points need numbers for position, color and size, so other datasets are left out of all
        // five lists.
        if (!source->IsNumeric(int(id)))
            continue;
        const QString name = source->GetDisplayName(int(id));
        for (QComboBox* combo : { XDataSetComboBox, YDataSetComboBox, pointColorCombo, pointSizeCombo })
            combo->addItem(name, int(id));
        const MDataset* dataset = source->GetDataset(int(id));
        // Two times of a static dataset would hold the same values, so the single list takes only
        // datasets that change. One that can't be fetched is left out too.
        if (dataset && !dataset->IsStatic())
            SingleDataSetComboBox->addItem(name, int(id));
    }
    mTimeFormat = geography->GetTheTimeFormat();
    // The format is also the index of the editor page, and there are four pages, 0 to 3.
    VELT_ASSERT_MSG(mTimeFormat >= 0 && mTimeFormat <= 3, "Invalid time format");
    mWidgetStack->setCurrentIndex(mTimeFormat);
    if (XDataSetComboBox->count() > 0) {
        XDataSetComboBox->setCurrentIndex(0);
        // Y starts on the second dataset so that the first view isn't a dataset against itself.
        // With one dataset both axes have to use it.
        YDataSetComboBox->setCurrentIndex(YDataSetComboBox->count() > 1 ? 1 : 0);
    }
    if (SingleDataSetComboBox->count() > 0) {
        SingleDataSetComboBox->setCurrentIndex(0);
        // GetTimeBounds() takes bounds by reference, and 1 January 2001 is what remains if it
        // leaves them as they are.
        TimeStamp bounds(MGeoData::ConvertFromDate(QDate(2001, 1, 1)), MGeoData::ConvertFromDate(QDate(2001, 1, 1)),
                         true, true);
        source->GetTimeBounds(int(IdOf(SingleDataSetComboBox)), bounds);
        // Both editors start at the dataset's first time; picking a second moment is left to the
        // user.
        SetTimeEditors(bounds.startTime, bounds.startTime);
    } else {
        mXDateEdit->setDate(QDate(2001, 1, 1));
        mYDateEdit->setDate(QDate(2001, 1, 1));
        mXTimeEdit->setTime(QTime(12, 0, 0));
        mYTimeEdit->setTime(QTime(12, 0, 0));
        mXDateTimeEdit->setDateTime(QDateTime(QDate(2001, 1, 1), QTime(12, 0, 0)));
        mYDateTimeEdit->setDateTime(QDateTime(QDate(2001, 1, 1), QTime(12, 0, 0)));
        mXUnitlessSpinBox->setValue(0);
        mYUnitlessSpinBox->setValue(1);
    }
    // The lists have just changed, so whether OK is allowed has to be worked out again.
    EnableOK();
}

// Sets the two editors of the current page only, so mTimeFormat has to be up to date before the
// call. ReadTime() is the reverse and must use the same pairing of format and editor.
void ScatterPlotInputDlg::SetTimeEditors(qint64 x, qint64 y)
{
    switch (mTimeFormat) {
    case DateOnly:
        mXDateEdit->setDate(MGeoData::ConvertToDate(x));
        mYDateEdit->setDate(MGeoData::ConvertToDate(y));
        break;
    case TimeOfDay:
        mXTimeEdit->setTime(MGeoData::ConvertToTime(x));
        mYTimeEdit->setTime(MGeoData::ConvertToTime(y));
        break;
    case DateAndTime:
        mXDateTimeEdit->setDateTime(MGeoData::ConvertToDateTime(x));
        mYDateTimeEdit->setDateTime(MGeoData::ConvertToDateTime(y));
        break;
    case PlainNumber:
        mXUnitlessSpinBox->setValue(int(x));
        mYUnitlessSpinBox->setValue(int(y));
        break;
    default: VELT_FAIL("Invalid time format");
    }
}

// Looks only at the lists that the chosen type uses. For two times an entry in the single list is
// enough, even though the X and Y lists are filled as well.
void ScatterPlotInputDlg::EnableOK()
{
    OKButton->setEnabled(mTwoTimes ? SingleDataSetComboBox->count() > 0
                                   : XDataSetComboBox->count() > 0 && YDataSetComboBox->count() > 0);
}

// The two radio buttons share a parent and exclude each other, so this one signal reports a change
// in either direction. Checked means two datasets, unchecked two times.
void ScatterPlotInputDlg::on_dataSetTypeRadioButton_toggled(bool checked)
{
    for (QWidget* control : { static_cast<QWidget*>(XDataSetComboBox), static_cast<QWidget*>(YDataSetComboBox),
                              static_cast<QWidget*>(xDatasetLabel), static_cast<QWidget*>(yDatasetLabel),
                              static_cast<QWidget*>(pointColorCheckBox), static_cast<QWidget*>(pointSizeCheckBox) })
        control->setEnabled(checked);
    // A color or size list needs both the right type and its own checked box. The boxes keep their
    // state while disabled, so switching to two times and back restores the earlier choice.
    pointColorCombo->setEnabled(checked && pointColorCheckBox->isChecked());
    pointSizeCombo->setEnabled(checked && pointSizeCheckBox->isChecked());
    SingleDataSetComboBox->setEnabled(!checked);
    singleDatasetLabel->setEnabled(!checked);
    mWidgetStack->setEnabled(!checked);
    mTwoTimes = checked ? 0 : 1;
    EnableOK();
}

void ScatterPlotInputDlg::on_pointColorCheckBox_toggled(bool state) { pointColorCombo->setEnabled(state); }

void ScatterPlotInputDlg::on_pointSizeCheckBox_toggled(bool state) { pointSizeCombo->setEnabled(state); }

void ScatterPlotInputDlg::on_helpButton_clicked() { HelpPages::OpenHelpPage("interface/Views/Scatter_plot.htm", this); }

// Preselects a pair of datasets, with the geography taken from x. An id that isn't found leaves
// the current choice of its list alone.
void ScatterPlotInputDlg::SelectDatasets(const DataId& x, const DataId& y)
{
    const int geography = geographyComboBox->findData(x.GeoId());
    if (geography >= 0) {
        geographyComboBox->setCurrentIndex(geography);
        // setCurrentIndex() doesn't emit activated(), so the lists are reloaded by hand. This must
        // come before the searches below, because reloading clears the lists and resets X and Y.
        on_geographyComboBox_activated(geography);
    }
    const int xIndex = XDataSetComboBox->findData(int(x));
    if (xIndex >= 0)
        XDataSetComboBox->setCurrentIndex(xIndex);
    const int yIndex = YDataSetComboBox->findData(int(y));
    if (yIndex >= 0)
        YDataSetComboBox->setCurrentIndex(yIndex);
}

MGeoData* ScatterPlotInputDlg::GetGeoData() const
{
    return GeographyOf(geographyComboBox, geographyComboBox->currentIndex());
}

DataId ScatterPlotInputDlg::GetXDataId() const { return IdOf(XDataSetComboBox); }

DataId ScatterPlotInputDlg::GetYDataId() const { return IdOf(YDataSetComboBox); }

DataId ScatterPlotInputDlg::GetTimeDataId() const { return IdOf(SingleDataSetComboBox); }

// Reads the X editor for true and the Y editor for false, on the page of the current time format,
// and converts to the geography's time value. For plain numbers the value is used as it stands, so
// 5 in the X box gives 5.
qint64 ScatterPlotInputDlg::ReadTime(bool x) const
{
    switch (mTimeFormat) {
    case DateOnly: return MGeoData::ConvertFromDate((x ? mXDateEdit : mYDateEdit)->date());
    case TimeOfDay: return MGeoData::ConvertFromTime((x ? mXTimeEdit : mYTimeEdit)->time());
    case DateAndTime: {
        const QDateTimeEdit* editor = x ? mXDateTimeEdit : mYDateTimeEdit;
        return MGeoData::ConvertFromDateTime(editor->date(), editor->time());
    }
    case PlainNumber: return qint64((x ? mXUnitlessSpinBox : mYUnitlessSpinBox)->value());
    default: VELT_FAIL("Invalid time format");
    }
    // Gives the function a result on the path after VELT_FAIL.
    return 0;
}

qint64 ScatterPlotInputDlg::GetFirstTime() const { return ReadTime(true); }

qint64 ScatterPlotInputDlg::GetSecondTime() const { return ReadTime(false); }

// Writes the scheme into the caller's object and returns that same object. An unchecked box passes
// a default DataId in place of a dataset, and a missing geography passes a null source.
MLayerColorScheme& ScatterPlotInputDlg::GetColorScheme(MLayerColorScheme& out) const
{
    MGeoData* geography = GetGeoData();
    out = ScatterPointSchemes::Colors(geography ? geography->GetDataSource() : nullptr,
                                      pointColorCheckBox->isChecked() ? IdOf(pointColorCombo) : DataId());
    return out;
}

// Works as GetColorScheme() does, with the size box and the size list.
MLayerSizeScheme& ScatterPlotInputDlg::GetSizeScheme(MLayerSizeScheme& out) const
{
    MGeoData* geography = GetGeoData();
    out = ScatterPointSchemes::Sizes(geography ? geography->GetDataSource() : nullptr,
                                     pointSizeCheckBox->isChecked() ? IdOf(pointSizeCombo) : DataId());
    return out;
}

// Returns true if the current choice gives at least something to draw, and otherwise tells the
// user why not. It requires a geography with a data source. For two datasets it asks whether each
// holds valid values, while for two times it compares the values themselves.
bool ScatterPlotInputDlg::ChoiceCanBeDrawn() const
{
    MGeoData* geography = GetGeoData();
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    VELT_ASSERT(source);
    if (!mTwoTimes) {
        const MDataset* x = source->GetDataset(int(GetXDataId()));
        const MDataset* y = source->GetDataset(int(GetYDataId()));
        if (x && x->IsValid() && y && y->IsValid())
            return true;
        ProgramServices::warningBox(QStringLiteral("Empty dataset"),
                                    QStringLiteral("One of the scatterplot datasets doesn't contain any valid values"));
        return false;
    }
    // The same dataset is read twice, once for each time, so equal indexes in the two containers
    // mean the same object.
    const VELT_ConstDataContainer first(int(GetTimeDataId()), GetFirstTime(), 0, false);
    const VELT_ConstDataContainer second(int(GetTimeDataId()), GetSecondTime(), 0, false);
    // The order of the tests matters: the index is checked first because the second container may
    // be shorter than the first, and a missing value is ruled out before its number is read.
    const auto finite = [](const VELT_ConstDataContainer& values, int i) {
        return i < values.count() && !values.isMissing(i) && std::isfinite(values.value(i));
    };
    // One index with a finite value at both times is enough. With values 1, missing, 3 at the
    // first time and missing, 5, 7 at the second, index 2 gives the point (3, 7). Without the
    // third pair no index would do, and the warning follows. An empty container ends there too.
    if (first.isNumericData() && second.isNumericData())
        for (int i = 0; i < first.count(); ++i)
            if (finite(first, i) && finite(second, i))
                return true;
    ProgramServices::warningBox(applicationName, QStringLiteral("No data points exist for this pair of times."));
    return false;
}

// Runs on OK, and the base class closes the dialog only if the check succeeds. After a warning the
// dialog stays open with its choices, so another dataset or time can be picked.
void ScatterPlotInputDlg::accept()
{
    // Starts as false, so a check that breaks off before giving its answer also leaves the dialog
    // open.
    bool drawable = false;
    ErrorReporting::RunCommand(QStringLiteral("in the scatterplot dialog"), [&] { drawable = ChoiceCanBeDrawn(); });
    if (drawable)
        QDialog::accept();
}
