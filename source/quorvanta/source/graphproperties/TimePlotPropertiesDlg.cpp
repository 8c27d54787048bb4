/*
 * Edits a time plot through a form while holding a copy of the plot's state from the moment of
 * opening. The constructor reads that copy from the plot and its single PolylineLayer, and Fill
 * shows it in the widgets; nothing reaches the plot until on_applyButton_clicked validates the
 * widgets and writes them. accept closes only after such a successful write, and reject writes the
 * opening copy back, also after earlier applies. The layer's time format, read once, decides which
 * page of bound editors is filled and read. Dates are handled in seconds here, although the canvas
 * rectangle counts them in years.
 */
#include "graphproperties/TimePlotPropertiesDlg.h"

#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "graphproperties/PlotBoundText.h"
#include "graphproperties/PlotDialogForm.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MTimePlotWidget.h"
#include "plots/PolylineLayer.h"
#include "schemes/MSingleSizeScheme.h"

#include "MGeoData.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

using namespace PlotDialogForm;

namespace {

// The plot counts dates in years of 365 days.
constexpr double kSecondsPerYear = 31536000.0;

// The two arrays run in parallel: item 1, shown as 12/31/2001, stands for M/d/yyyy. Inserting or
// moving an entry in one needs the same in the other, and the literal 5 in DateFormatOfItem and
// ItemOfDateFormat has to follow the length.
const char* const kDateItems[] = { "31 Dec 2001", "12/31/2001", "12/31/01", "31/12/2001", "31/12/01" };
const char* const kDateFormats[] = { "d MMM yyyy", "M/d/yyyy", "M/d/yy", "d/M/yyyy", "d/M/yy" };

template <typename Editor>
Editor* TimeEditor(const char* name, const char* format)
{
    auto* editor = Named(new Editor, name);
    if (format)
        editor->setDisplayFormat(QString::fromLatin1(format));
    editor->setKeyboardTracking(false);
    return editor;
}

// Builds one page of the bounds stack, with the minimum editor in row 0 and the maximum in row 1.
// Adding them to the grid makes the page their parent, so they are destroyed with it.
QWidget* Page(const char* name, QWidget* start, QWidget* end)
{
    auto* page = Named(new QWidget, name);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int row = 0; row < 2; ++row) {
        auto* label = new QLabel(row == 0 ? QStringLiteral("Minimum time:") : QStringLiteral("Maximum time:"));
        label->setTextFormat(Qt::RichText);
        grid->addWidget(label, row, 0);
        grid->addWidget(row == 0 ? start : end, row, 1);
    }
    return page;
}

// A plot position across as a time value: the product of plot years and seconds a year lands a
// hair off whole seconds, which truncation would carry into the second, and day, before.
qint64 TimeValue(double x) { return qint64(std::llround(x)); }

} // namespace

// An item outside 0 to 4, such as the -1 of a combo box with no selection, gives an empty string,
// which on_applyButton_clicked tests for. Item 2 gives M/d/yy.
QString TimePlotPropertiesDlg::DateFormatOfItem(int item)
{
    return item >= 0 && item < 5 ? QString::fromLatin1(kDateFormats[item]) : QString();
}

// Compares exactly, case included, so d/M/yyyy gives 3 while D/M/YYYY gives -1.
int TimePlotPropertiesDlg::ItemOfDateFormat(const QString& format)
{
    for (int i = 0; i < 5; ++i)
        if (format == QLatin1String(kDateFormats[i]))
            return i;
    return -1;
}

TimePlotPropertiesDlg::TimePlotPropertiesDlg(MTimePlotWidget* plot, QWidget* parent)
    : QDialog(parent, kFlags), mPlot(plot)
{
    BuildForm();
    VELT_ASSERT_MSG(mPlot->GetLayerCanvas()->GetGeoLayers().size() == 1, "geoLayers.size() == 1");
    PolylineLayer* layer = Layer();
    // Layer gives null for a layer that is not a PolylineLayer, so this condition also fails for a
    // canvas whose one layer is of another kind.
    VELT_ASSERT_MSG(layer && layer->GetGeoData(), "geoLayers.size() == 1");
    VELT_ASSERT_MSG(!layer->GetLineWidthScheme().GetDataId().isValid(), "widthScheme");
    mTimeFormat = layer->GetGeoData()->GetTheTimeFormat();
    VELT_ASSERT_MSG(mTimeFormat >= 0 && mTimeFormat <= 3, "Invalid time format");
    // The date format has a meaning only where the axis shows dates; for the other two kinds the
    // box stays filled but disabled, and its format is still passed on by apply.
    mTimeFormatComboBox->setEnabled(mTimeFormat == DateOnly || mTimeFormat == DateAndTime);
    mSavedWindowTitle = PlotWindow() ? PlotWindow()->windowTitle() : QString();
    mSavedXAxisTitle = mPlot->GetXAxisTitle();
    mSavedYAxisTitle = mPlot->GetYAxisTitle();
    mSavedTitleFont = mPlot->GetTitleFont();
    QRectF world = mPlot->GetLayerCanvas()->GetWorldRect();
    if (mTimeFormat == DateOnly || mTimeFormat == DateAndTime) {
        // The canvas gives dates in plot years, while the form and SetWorldRect work in seconds. A
        // left edge of 1.5 and a width of 2 become 47304000 and 63072000, with the right edge at
        // 110376000. Times of day and plain numbers are kept as they come.
        const double left = world.x() * kSecondsPerYear, right = (world.x() + world.width()) * kSecondsPerYear;
        world = QRectF(left, world.y(), right - left, world.height());
    }
    mSavedWorldRect = world;
    mSavedXTickCount = mPlot->GetXTickCount();
    mSavedYTickCount = mPlot->GetYTickCount();
    mSavedDateFormat = mPlot->GetDateFormat();
    mSavedConnect = mPlot->GetConnectObservations();
    mSavedLineWidth = layer->LineWidth();
    mSavedSelectedLineWidth = layer->GetSelectedLineWidth();
    Fill();
    connect(OKButton, &QPushButton::clicked, this, &TimePlotPropertiesDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &TimePlotPropertiesDlg::reject);
    connect(applyButton, &QPushButton::clicked, this, &TimePlotPropertiesDlg::on_applyButton_clicked);
    connect(helpButton, &QPushButton::clicked, this, &TimePlotPropertiesDlg::on_helpButton_clicked);
    connect(mFontButton, &QPushButton::clicked, this, &TimePlotPropertiesDlg::on_mFontButton_clicked);
}

void TimePlotPropertiesDlg::BuildForm()
{
    setObjectName(QStringLiteral("TimePlotPropertiesDlgBase"));
    setWindowTitle(QStringLiteral("Time plot properties"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(428, 464);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(8, 8, 8, 8);
    const auto row = [layout](const QString& text, QWidget* field) {
        auto* line = new QHBoxLayout;
        auto* label = new QLabel(text);
        label->setBuddy(field);
        line->addWidget(label);
        line->addWidget(field, 1);
        layout->addLayout(line);
    };
    mTitleLineEdit = Named(new QLineEdit, "mTitleLineEdit");
    row(QStringLiteral("Title:"), mTitleLineEdit);
    mLineWidthSpinBox = SpinBox("mLineWidthSpinBox", 1);
    row(QStringLiteral("Line width:"), mLineWidthSpinBox);
    mSelectedWidthSpinBox = SpinBox("mSelectedWidthSpinBox", 1);
    row(QStringLiteral("Selected line width:"), mSelectedWidthSpinBox);
    mConnectCheckBox = Named(new QCheckBox(QStringLiteral("Connect object observations")), "mConnectCheckBox");
    layout->addWidget(mConnectCheckBox);

    auto* labels = new QGroupBox(QStringLiteral("Labels"));
    labels->setFixedHeight(100);
    auto* labelGrid = new QGridLayout(labels);
    mXLabelLineEdit = Named(new QLineEdit, "mXLabelLineEdit");
    mYLabelLineEdit = Named(new QLineEdit, "mYLabelLineEdit");
    mFontButton = Button(QStringLiteral("Choose font"), "mFontButton", nullptr);
    labelGrid->addWidget(new QLabel(QStringLiteral("Horizontal label:")), 0, 0);
    labelGrid->addWidget(mXLabelLineEdit, 0, 1);
    labelGrid->addWidget(new QLabel(QStringLiteral("Vertical label:")), 1, 0);
    labelGrid->addWidget(mYLabelLineEdit, 1, 1);
    labelGrid->addWidget(mFontButton, 0, 2, 2, 1);
    layout->addWidget(labels);

    auto* bounds = new QGroupBox(QStringLiteral("Bounds"));
    auto* boundBox = new QVBoxLayout(bounds);
    mWidgetStack = Named(new QStackedWidget, "mWidgetStack");
    mStartDateEdit = TimeEditor<QDateEdit>("mStartDateEdit", "M-d-yyyy");
    mEndDateEdit = TimeEditor<QDateEdit>("mEndDateEdit", "M-d-yyyy");
    mStartTimeEdit = TimeEditor<QTimeEdit>("mStartTimeEdit", nullptr);
    mEndTimeEdit = TimeEditor<QTimeEdit>("mEndTimeEdit", nullptr);
    mStartDateTimeEdit = TimeEditor<QDateTimeEdit>("mStartDateTimeEdit", "M-d-yyyy h:mm:ss AP");
    mEndDateTimeEdit = TimeEditor<QDateTimeEdit>("mEndDateTimeEdit", "M-d-yyyy h:mm:ss AP");
    mStartUnitlessSpinBox = Named(new QSpinBox, "mStartUnitlessSpinBox");
    mEndUnitlessSpinBox = Named(new QSpinBox, "mEndUnitlessSpinBox");
    // Fill selects a page with mTimeFormat as its index, so the pages must keep this order: dates,
    // times of day, dates with times and plain numbers at 0, 1, 2 and 3. Swapping two would show
    // editors that Fill and ReadTimes do not use for that kind.
    mWidgetStack->addWidget(Page("page", mStartDateEdit, mEndDateEdit));
    mWidgetStack->addWidget(Page("page1", mStartTimeEdit, mEndTimeEdit));
    mWidgetStack->addWidget(Page("page2", mStartDateTimeEdit, mEndDateTimeEdit));
    mWidgetStack->addWidget(Page("page3", mStartUnitlessSpinBox, mEndUnitlessSpinBox));
    boundBox->addWidget(mWidgetStack);
    auto* formatRow = new QHBoxLayout;
    mTimeFormatComboBox = Named(new QComboBox, "mTimeFormatComboBox");
    for (const char* item : kDateItems)
        mTimeFormatComboBox->addItem(QString::fromLatin1(item));
    formatRow->addWidget(new QLabel(QStringLiteral("Date format:")));
    formatRow->addWidget(mTimeFormatComboBox, 1);
    boundBox->addLayout(formatRow);
    auto* vertical = new QHBoxLayout;
    mYMinLineEdit = NumberEdit("mYMinLineEdit");
    mYMaxLineEdit = NumberEdit("mYMaxLineEdit");
    vertical->addWidget(new QLabel(QStringLiteral("Vertical bounds:")));
    vertical->addWidget(new QLabel(QStringLiteral("Minimum:")));
    vertical->addWidget(mYMinLineEdit);
    vertical->addWidget(new QLabel(QStringLiteral("Maximum:")));
    vertical->addWidget(mYMaxLineEdit);
    boundBox->addLayout(vertical);
    layout->addWidget(bounds);
    mXTicksSpinBox = SpinBox("mXTicksSpinBox", 2);
    row(QStringLiteral("Horizontal tick marks:"), mXTicksSpinBox);
    mYTicksSpinBox = SpinBox("mYTicksSpinBox", 2);
    row(QStringLiteral("Vertical tick marks:"), mYTicksSpinBox);

    const PlotDialogForm::Buttons buttons = PlotDialogForm::AddButtonRow(layout, true);
    helpButton = buttons.help;
    applyButton = buttons.apply;
    OKButton = buttons.ok;
    cancelButton = buttons.cancel;
}

void TimePlotPropertiesDlg::Fill()
{
    mTitleLineEdit->setText(mSavedWindowTitle);
    mFont = mSavedTitleFont;
    mXLabelLineEdit->setFont(mFont);
    mYLabelLineEdit->setFont(mFont);
    mXLabelLineEdit->setText(mSavedXAxisTitle);
    mYLabelLineEdit->setText(mSavedYAxisTitle);
    mYMinLineEdit->setText(QString::number(mSavedWorldRect.y(), 'g', 6));
    mYMaxLineEdit->setText(QString::number(mSavedWorldRect.y() + mSavedWorldRect.height(), 'g', 6));
    const TimeStamp span = Layer()->GetGeoData()->GetTimeBounds();
    mWidgetStack->setCurrentIndex(mTimeFormat);
    const qint64 left = TimeValue(mSavedWorldRect.x());
    const qint64 right = TimeValue(mSavedWorldRect.x() + mSavedWorldRect.width());
    switch (mTimeFormat) {
    case DateOnly:
        // The range goes in before the date because a date editor clamps what it is given to its
        // present range. With data from 1990 to 2000, a left edge in 1985 shows as the start date
        // of the data.
        for (QDateEdit* edit : { mStartDateEdit, mEndDateEdit })
            edit->setDateRange(MGeoData::ConvertToDate(span.startTime), MGeoData::ConvertToDate(span.endTime));
        mStartDateEdit->setDate(MGeoData::ConvertToDate(left));
        mEndDateEdit->setDate(MGeoData::ConvertToDate(right));
        break;
    case TimeOfDay:
        mStartTimeEdit->setTime(MGeoData::ConvertToTime(left));
        mEndTimeEdit->setTime(MGeoData::ConvertToTime(right));
        break;
    case DateAndTime:
        for (QDateTimeEdit* edit : { mStartDateTimeEdit, mEndDateTimeEdit })
            edit->setDateRange(MGeoData::ConvertToDate(span.startTime), MGeoData::ConvertToDate(span.endTime));
        mStartDateTimeEdit->setDate(MGeoData::ConvertToDate(left));
        mStartDateTimeEdit->setTime(MGeoData::ConvertToTime(left));
        mEndDateTimeEdit->setDate(MGeoData::ConvertToDate(right));
        mEndDateTimeEdit->setTime(MGeoData::ConvertToTime(right));
        break;
    case PlainNumber:
        // QSpinBox holds an int, so a span end such as 3000000000 is cut to 2147483647 first. The
        // range has to precede the values: a new box runs from 0 to 99 and would turn 1950 into
        // 99.
        for (QSpinBox* box : { mStartUnitlessSpinBox, mEndUnitlessSpinBox })
            box->setRange(int(std::max<qint64>(span.startTime, INT_MIN)), int(std::min<qint64>(span.endTime, INT_MAX)));
        mStartUnitlessSpinBox->setValue(int(left));
        mEndUnitlessSpinBox->setValue(int(right));
        break;
    default: VELT_FAIL("Invalid time format");
    }
    // The plot's own format must be one of the five offered, since an unknown one gives -1 and the
    // box would have nothing selected.
    const int item = ItemOfDateFormat(mSavedDateFormat);
    VELT_ASSERT_MSG(item >= 0, "Invalid time format");
    mTimeFormatComboBox->setCurrentIndex(item);
    mConnectCheckBox->setChecked(mSavedConnect);
    mXTicksSpinBox->setValue(mSavedXTickCount);
    mYTicksSpinBox->setValue(mSavedYTickCount);
    mLineWidthSpinBox->setValue(mSavedLineWidth);
    mSelectedWidthSpinBox->setValue(mSavedSelectedLineWidth);
}

// Looks the layer up afresh on each call and gives null when the canvas is empty or its first
// layer is of another kind. Fill and GiveWidths use the result unchecked, relying on the
// constructor's asserts.
PolylineLayer* TimePlotPropertiesDlg::Layer() const
{
    const QList<MGeoLayer*> layers = mPlot->GetLayerCanvas()->GetGeoLayers();
    return layers.isEmpty() ? nullptr : qobject_cast<PolylineLayer*>(layers.first());
}

QWidget* TimePlotPropertiesDlg::PlotWindow() const { return mPlot->parentWidget(); }

// Reads only the pair that Fill filled for this time format; the other editors hold defaults that
// mean nothing. The results are in the unit that SetWorldRect takes, and their order is left to
// the caller to check.
void TimePlotPropertiesDlg::ReadTimes(qint64& start, qint64& end) const
{
    switch (mTimeFormat) {
    case DateOnly:
        start = MGeoData::ConvertFromDate(mStartDateEdit->date());
        end = MGeoData::ConvertFromDate(mEndDateEdit->date());
        return;
    case TimeOfDay:
        start = MGeoData::ConvertFromTime(mStartTimeEdit->time());
        end = MGeoData::ConvertFromTime(mEndTimeEdit->time());
        return;
    case DateAndTime:
        start = MGeoData::ConvertFromDateTime(mStartDateTimeEdit->date(), mStartDateTimeEdit->time());
        end = MGeoData::ConvertFromDateTime(mEndDateTimeEdit->date(), mEndDateTimeEdit->time());
        return;
    case PlainNumber:
        start = mStartUnitlessSpinBox->value();
        end = mEndUnitlessSpinBox->value();
        return;
    default: VELT_FAIL("Invalid time format");
    }
}

// Shared by apply and reject. SetSingleLook takes the colour as well as the widths, so the layer's
// present colour is passed back to leave it unchanged.
void TimePlotPropertiesDlg::GiveWidths(int width, int selectedWidth)
{
    PolylineLayer* layer = Layer();
    layer->SetSingleLook(layer->LineColor(), width, selectedWidth);
    layer->RefreshItems();
    mPlot->GetLayerCanvas()->viewport()->update();
    mPlot->update();
}

// Writes the form to the plot and returns whether it did; accept needs that answer to know if it
// may close. The opening copy is left alone, so reject can still go back past any number of
// applies.
bool TimePlotPropertiesDlg::on_applyButton_clicked()
{
    VELT_ASSERT_MSG(mPlot->GetLayerCanvas()->GetGeoLayers().size() == 1,
                    "mTPWidget->GetLayerCanvas()->GetGeoLayers().size() == 1");
    // Both pairs are checked before anything is applied, so that a refusal leaves the plot as it was.
    double low = 0, high = 0;
    if (!PlotBoundText::ReadAscending(mYMinLineEdit, mYMaxLineEdit, low, high)) {
        ProgramServices::warningBox(QStringLiteral("Invalid parameters"),
                                    QStringLiteral("The lower vertical bound must be less than the upper bound."));
        return false;
    }
    qint64 start = 0, end = 0;
    ReadTimes(start, end);
    // Equal times are refused too, as they would make a rectangle of zero width.
    if (!(start < end)) {
        ProgramServices::warningBox(QStringLiteral("Invalid parameters"),
                                    QStringLiteral("The lower time bound must be less than the upper bound."));
        return false;
    }
    if (QWidget* window = PlotWindow())
        window->setWindowTitle(mTitleLineEdit->text());
    mPlot->SetXAxisTitle(mXLabelLineEdit->text());
    mPlot->SetYAxisTitle(mYLabelLineEdit->text());
    mPlot->SetTitleFont(mFont);
    // QRectF takes width and height rather than far edges: vertical bounds 2 and 10 pass as y 2
    // and height 8. The times are subtracted as integers before the conversion to double.
    mPlot->SetWorldRect(QRectF(double(start), low, double(end - start), high - low));
    mPlot->SetXTickCount(mXTicksSpinBox->value());
    mPlot->SetYTickCount(mYTicksSpinBox->value());
    const QString format = DateFormatOfItem(mTimeFormatComboBox->currentIndex());
    VELT_ASSERT_MSG(!format.isEmpty(), "Invalid time format");
    mPlot->SetDateFormat(format);
    // Called only on a real change; the plot's present state is compared, since an earlier apply
    // may have changed it since opening.
    if (mConnectCheckBox->isChecked() != mPlot->GetConnectObservations())
        mPlot->SetConnectObservations(mConnectCheckBox->isChecked());
    GiveWidths(mLineWidthSpinBox->value(), mSelectedWidthSpinBox->value());
    return true;
}

void TimePlotPropertiesDlg::accept()
{
    // This turns true only when on_applyButton_clicked comes back with true, so a refused bound,
    // or an error that ends it early, leaves the dialog open with the entries still in it.
    bool applied = false;
    ErrorReporting::RunCommand(QStringLiteral("in the properties dialog"), [&] { applied = on_applyButton_clicked(); });
    if (applied)
        QDialog::accept();
}

// Runs for Cancel, Escape and closing the window alike, whether or not anything was applied. It
// writes the same properties as on_applyButton_clicked, so a setting added there needs its saved
// value and a line here.
void TimePlotPropertiesDlg::reject()
{
    if (QWidget* window = PlotWindow())
        window->setWindowTitle(mSavedWindowTitle);
    mPlot->SetXAxisTitle(mSavedXAxisTitle);
    mPlot->SetYAxisTitle(mSavedYAxisTitle);
    mPlot->SetTitleFont(mSavedTitleFont);
    mPlot->SetWorldRect(mSavedWorldRect);
    mPlot->SetXTickCount(mSavedXTickCount);
    mPlot->SetYTickCount(mSavedYTickCount);
    mPlot->SetDateFormat(mSavedDateFormat);
    if (mPlot->GetConnectObservations() != mSavedConnect)
        mPlot->SetConnectObservations(mSavedConnect);
    GiveWidths(mSavedLineWidth, mSavedSelectedLineWidth);
    QDialog::reject();
}

void TimePlotPropertiesDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/Views/Time_Plot_Properties.htm", this);
}

void TimePlotPropertiesDlg::on_mFontButton_clicked()
{
    // A cancelled font dialog returns the font it was given, so no success flag is needed. The
    // choice shows on the two label fields at once and reaches the plot on apply.
    mFont = QFontDialog::getFont(nullptr, mFont, this, QString());
    mXLabelLineEdit->setFont(mFont);
    mYLabelLineEdit->setFont(mFont);
}
