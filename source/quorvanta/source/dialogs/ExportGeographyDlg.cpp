/*
 * Collects and checks the choices for exporting one geography, and leaves the writing to the
 * caller. BuildForm makes the widgets, with one page of time fields for each time format; choosing
 * a geography then refills the dataset list, the time range and the increments of its page. Save
 * runs accept, which calls Check: it reads the widgets into the public result members, refuses or
 * questions bad choices, and last of all asks for the output through ChooseOutput. The results
 * count only once the dialog was accepted, since a refused Save has already overwritten some of
 * them.
 */
#include "dialogs/ExportGeographyDlg.h"

#include "ApplicationNames.h"
#include "GeoTypes.h"
#include "Kestrels.h"
#include "MVectorDataSource.h"
#include "DialogButtonRow.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "dialogs/ExportFileNames.h"
#include "dialogs/OpenSaveGeodatabaseDlg.h"
#include "dialogs/TimeRangePages.h"
#include "geography/MGeoVectorData.h"
#include "velt_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// These names are not translated: the combo box shows them, Check copies the shown text to
// mFormat, and each later comparison needs the same spelling.
const char* const shapefile = "Shapefile";
const char* const geodatabase = "Geodatabase";

void Warn(const QString& text)
{
    QMessageBox::warning(QApplication::activeWindow(), applicationName, text, QMessageBox::Ok);
}

bool ConfirmNames(const QString& text)
{
    return QMessageBox::warning(QApplication::activeWindow(), QObject::tr("Dataset names"), text,
                                QMessageBox::Ok | QMessageBox::Cancel)
           == QMessageBox::Ok;
}

// A bound of the geometry's time range as a time value, cut toward zero.
qint64 TimeOf(double bound)
{
    const double limit = double(std::numeric_limits<qint64>::max());
    return qint64(std::clamp(bound, -limit, limit));
}

// Plain ASCII ranges instead of Qt's letter test, so an accented letter, a space or a hyphen
// counts as illegal.
bool LegalInGeodatabase(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

} // namespace

// BuildForm has to come first, because the rest fills the widgets it makes. If the preselected
// geography is null or not in the map, the first entry becomes the current one.
ExportGeographyDlg::ExportGeographyDlg(const QMap<int, MGeoVectorData*>& geographies, MGeoVectorData* preselected,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mGeographies(geographies)
{
    setModal(true);
    BuildForm();
    int current = 0;
    for (MGeoVectorData* geography : mGeographies) {
        // The count before the item is added is the index it will get: a preselected third
        // geography finds two items and gives index 2.
        if (geography == preselected)
            current = mGeographyCombo->count();
        mGeographyCombo->addItem(geography->GetName(), geography->GetId());
    }
    mGeographyCombo->setCurrentIndex(current);
    // Setting the index in code doesn't emit activated(), so the slot is called by hand to fill
    // the list and the time range. It asserts that there is a geography, which is why an empty
    // combo box skips it.
    if (mGeographyCombo->count() > 0)
        on_mGeographyComboBox_activated(current);
    // The increment boxes start unticked, so this greys out all four groups until the user ticks
    // one.
    UpdateIncrementGroups();
    on_exportFormatComboBox_activated(mFormatCombo->currentIndex());
}

void ExportGeographyDlg::BuildForm()
{
    setObjectName(QStringLiteral("ExportGeographyDlgBase"));
    setWindowTitle(tr("Export geography"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));

    auto* formatLabel = new QLabel(tr("Export format"), this);
    formatLabel->setObjectName(QStringLiteral("exportFormatLabel"));
    mFormatCombo = new QComboBox(this);
    mFormatCombo->setObjectName(QStringLiteral("exportFormatComboBox"));
    mFormatCombo->addItems({ QString::fromLatin1(shapefile), QString::fromLatin1(geodatabase) });
    formatLabel->setBuddy(mFormatCombo);

    auto* geographyLabel = new QLabel(tr("<p>Geography:</p>"), this);
    geographyLabel->setObjectName(QStringLiteral("label"));
    geographyLabel->setTextFormat(Qt::RichText);
    mGeographyCombo = new QComboBox(this);
    mGeographyCombo->setObjectName(QStringLiteral("mGeographyComboBox"));
    geographyLabel->setBuddy(mGeographyCombo);

    auto* datasetsGroup = new QGroupBox(tr("Datasets to export"), this);
    datasetsGroup->setObjectName(QStringLiteral("groupBox_4"));
    mDatasetListBox = new QListWidget(datasetsGroup);
    mDatasetListBox->setObjectName(QStringLiteral("mDatasetListBox"));
    mDatasetListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    (new QVBoxLayout(datasetsGroup))->addWidget(mDatasetListBox);

    // Rows are in the order of the TimeFormat values from DateOnly to PlainNumber, as are the
    // tables in BuildIncrements and mIncrements; a change to that order has to reach all of them.
    static const char* const editorNames[4][2] = { { "mStartDateEdit", "mEndDateEdit" },
                                                   { "mStartTimeEdit", "mEndTimeEdit" },
                                                   { "mStartDateTimeEdit", "mEndDateTimeEdit" },
                                                   { "mUnitlessStartSpinBox", "mUnitlessEndSpinBox" } };
    mTimeRange = new TimeRangePages(this, editorNames);
    // Needs the pages of mTimeRange, whose grids it adds to, and must run before the connections
    // below, since the DateOnly pass creates mUseExactTime.
    for (int format = DateOnly; format <= PlainNumber; ++format)
        BuildIncrements(TimeFormat(format));
    // With its height fixed, the stack leaves extra dialog height to the dataset group, which has
    // the stretch in the layout.
    mTimeRange->Stack()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    mMissingValueLabel = new QLabel(tr("Missing value code:"), this);
    mMissingValueLabel->setObjectName(QStringLiteral("missingValueLabel"));
    mMissingCodeLineEdit = new QLineEdit(QStringLiteral("-9999"), this);
    mMissingCodeLineEdit->setObjectName(QStringLiteral("mMissingCodeLineEdit"));
    mMissingValueLabel->setBuddy(mMissingCodeLineEdit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formatLabel);
    layout->addWidget(mFormatCombo);
    layout->addWidget(geographyLabel);
    layout->addWidget(mGeographyCombo);
    layout->addWidget(datasetsGroup, 1);
    layout->addWidget(mTimeRange->Stack());
    auto* missingRow = new QHBoxLayout;
    missingRow->addWidget(mMissingValueLabel);
    missingRow->addWidget(mMissingCodeLineEdit, 1);
    layout->addLayout(missingRow);
    const DialogButtonRow buttons(layout, tr("Save"));
    QPushButton* help = buttons.help;
    QPushButton* save = buttons.ok;
    QPushButton* cancel = buttons.cancel;
    help->setObjectName(QStringLiteral("helpButton"));
    save->setObjectName(QStringLiteral("OKButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));

    connect(help, &QPushButton::clicked, this, &ExportGeographyDlg::on_helpButton_clicked);
    connect(mGeographyCombo, qOverload<int>(&QComboBox::activated), this,
            &ExportGeographyDlg::on_mGeographyComboBox_activated);
    connect(mFormatCombo, qOverload<int>(&QComboBox::activated), this,
            &ExportGeographyDlg::on_exportFormatComboBox_activated);
    connect(mUseExactTime, &QCheckBox::toggled, this, &ExportGeographyDlg::on_mUseExactTime_toggled);
    connect(save, &QPushButton::clicked, this, &ExportGeographyDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &ExportGeographyDlg::reject);
}

// Adds the regular-increment box and its fields to one page and records them in mIncrements under
// the format, where the slots and ReadIncrement find them. Call it once for each format.
void ExportGeographyDlg::BuildIncrements(TimeFormat format)
{
    struct Field
    {
        const char* label;
        const char* name;
        int maximum;
        int row;
    };
    static const char* const boxNames[4] = { "saveAtRegularDatesCheckBox", "saveAtRegularTimesCheckBox",
                                             "saveAtRegularDateTimesCheckBox", "saveAtRegularTimeUnitsCheckBox" };
    static const char* const groupNames[4] = { "dateIncrementGroupBox", "timeIncrementGroupBox",
                                               "dateTimeIncrementGroupBox", "unitlessIncrementGroupBox" };
    // The order of the fields within a page matters: ReadIncrement copies them to the step by
    // position, not by name. Most maxima stop just short of the next larger unit, so twelve months
    // are entered as one year. The last number is the grid row, which puts the time fields of the
    // date-and-time page under its date fields.
    static const QList<Field> fields[4] = {
        { { "Years:", "mYearSpinBox", 1000000, 0 },
          { "Months:", "mMonthSpinBox", 11, 0 },
          { "Days:", "mDaySpinBox", 31, 0 } },
        { { "Hours:", "mHourSpinBox", 23, 0 },
          { "Minutes:", "mMinSpinBox", 59, 0 },
          { "Secs:", "mSecSpinBox", 59, 0 } },
        { { "Years:", "mDTYearSpinBox", 1000000, 0 },
          { "Months:", "mDTMonthSpinBox", 11, 0 },
          { "Days:", "mDTDaySpinBox", 31, 0 },
          { "Hours:", "mDTHourSpinBox", 23, 1 },
          { "Minutes:", "mDTMinSpinBox", 59, 1 },
          { "Secs:", "mDTSecSpinBox", 59, 1 } },
        { { "Time increment:", "mUnitlessIncSpinBox", std::numeric_limits<qint32>::max(), 0 } },
    };
    QGridLayout* grid = mTimeRange->Grid(format);
    QWidget* page = grid->parentWidget();
    IncrementFields& increments = mIncrements[format];
    increments.regular = new QCheckBox(tr("Export data at regular increments"), page);
    increments.regular->setObjectName(QString::fromLatin1(boxNames[format]));
    increments.group = new QGroupBox(format == PlainNumber ? QString() : tr("Time increment"), page);
    increments.group->setObjectName(QString::fromLatin1(groupNames[format]));
    auto* fieldGrid = new QGridLayout(increments.group);
    // The next free column of each row. Years take columns 0 and 1 for label and field, Months 2
    // and 3, Days 4 and 5; Hours, in row 1, start again at 0.
    int column[2] = { 0, 0 };
    for (const Field& field : fields[format]) {
        auto* spin = new QSpinBox(increments.group);
        spin->setObjectName(QString::fromLatin1(field.name));
        spin->setRange(0, field.maximum);
        auto* label = new QLabel(tr(field.label), increments.group);
        label->setBuddy(spin);
        fieldGrid->addWidget(label, field.row, column[field.row]++);
        fieldGrid->addWidget(spin, field.row, column[field.row]++);
        increments.fields << spin;
    }
    // Only the date page has this box, so one pointer is enough. It spans the six columns that the
    // three label and field pairs above it take up.
    if (format == DateOnly) {
        mUseExactTime = new QCheckBox(tr("Use exact time"), increments.group);
        mUseExactTime->setObjectName(QStringLiteral("mUseExactTime"));
        fieldGrid->addWidget(mUseExactTime, 1, 0, 1, 6);
    }
    grid->addWidget(increments.regular, 2, 0, 1, 2);
    grid->addWidget(increments.group, 3, 0, 1, 2);
    connect(increments.regular, &QCheckBox::toggled, this, &ExportGeographyDlg::UpdateIncrementGroups);
}

// The combo box holds each geography's GetId() while the lookup goes by map key, so the map given
// to the constructor must be keyed by that id. With no geographies the result is null.
MGeoVectorData* ExportGeographyDlg::GetGeography() const
{
    return mGeographies.value(mGeographyCombo->currentData().toInt(), nullptr);
}

// Greying out a group keeps its values, and ReadIncrement reads them whether or not the box is
// ticked. One slot serves all four boxes, so it goes over every page.
void ExportGeographyDlg::UpdateIncrementGroups()
{
    for (const IncrementFields& increments : mIncrements)
        increments.group->setEnabled(increments.regular->isChecked());
}

void ExportGeographyDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/export/Export_shapefile_gdb.htm", this);
}

// Resets what depends on the geography: the dataset selection, the shown range and the increments
// of its page go back to their defaults, and earlier entries there are lost. The tick for regular
// increments is left as it was.
void ExportGeographyDlg::on_mGeographyComboBox_activated(int)
{
    MGeoVectorData* geography = GetGeography();
    VELT_ASSERT_MSG(geography, "geography");
    MVectorDataSource* source = geography->GetVectorDataSource();
    mDatasetListBox->clear();
    // The rows follow the order of GetDatasetIds(), because Check turns a selected row back into
    // an id by its position.
    for (const DataId& id : source->GetDatasetIds())
        mDatasetListBox->addItem(source->GetDisplayName(id));
    mDatasetListBox->selectAll();
    mDatasetListBox->setFocus();
    const Kestrels* geometry = geography->GetKestrels();
    VELT_ASSERT_MSG(geometry, "geometry");
    const timeRange range = geometry->GetTimeBounds();
    const TimeFormat format = geography->GetTheTimeFormat();
    // The bounds are doubles and the editors take whole time values, so 10.9 is shown as 10 and
    // -2.7 as -2.
    if (!mTimeRange->Show(format, TimeOf(range.tmin), TimeOf(range.tmax)))
        VELT_FAIL("Invalid time format");
    // One year, one hour, one year, one unit.
    QList<QSpinBox*>& fields = mIncrements[format].fields;
    // The first field of a page becomes 1 and the others 0, so the default step is never zero and
    // passes Check as it stands.
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->setValue(i == 0 ? 1 : 0);
    if (format == DateOnly)
        mUseExactTime->setChecked(false);
}

// A missing-value text goes with a shapefile only. For a geodatabase the field is emptied as well
// as disabled, so Check stores an empty mMissingValueCode. Choosing a format again puts the
// default back and drops what the user typed.
void ExportGeographyDlg::on_exportFormatComboBox_activated(int)
{
    const bool forShapefile = mFormatCombo->currentText() != QLatin1String(geodatabase);
    mMissingValueLabel->setEnabled(forShapefile);
    mMissingCodeLineEdit->setEnabled(forShapefile);
    mMissingCodeLineEdit->setText(forShapefile ? QStringLiteral("-9999") : QString());
}

// The dialog closes only if Check ran to its end and returned true. A refusal, a cancelled
// question or a cancelled file choice leaves it open with the user's entries in place.
void ExportGeographyDlg::accept()
{
    bool chosen = false;
    if (ErrorReporting::RunCommand(tr("in the export shapefile dialog"), [&] { chosen = Check(); }) && chosen)
        QDialog::accept();
}

// Fills the step from the page's fields and counts those above zero. On the date page, 1 year, 6
// months and 0 days give a count of 2 and the result true; all zeros give false, which only
// matters if regular increments are on.
bool ExportGeographyDlg::ReadIncrement(TimeFormat format)
{
    const QList<QSpinBox*>& fields = mIncrements[format].fields;
    int total = 0;
    for (const QSpinBox* field : fields)
        total += field->value() > 0 ? 1 : 0;
    if (format == PlainNumber) {
        mTimeStep.numericStep = fields[0]->value();
    } else {
        // The targets are in the same order as the fields. The time page has no date fields, so it
        // starts at the fourth: its second field, minutes, goes to parts[1 + 3]. The date page
        // fills the first three and the date-and-time page all six.
        qint32* parts[6] = { &mTimeStep.years, &mTimeStep.months,  &mTimeStep.days,
                             &mTimeStep.hours, &mTimeStep.minutes, &mTimeStep.seconds };
        const int first = format == TimeOfDay ? 3 : 0;
        for (int i = 0; i < fields.size(); ++i)
            *parts[first + i] = fields[i]->value();
        mTimeStep.exact = format == DateOnly && mUseExactTime->isChecked();
    }
    return total > 0;
}

// Plain refusals come before the questions about names, and the output is asked for last, so the
// user doesn't pick a file for an export that is then turned down.
bool ExportGeographyDlg::Check()
{
    MGeoVectorData* geography = GetGeography();
    VELT_ASSERT_MSG(geography, "geography");
    MVectorDataSource* source = geography->GetVectorDataSource();
    const TimeFormat format = geography->GetTheTimeFormat();
    const Kestrels* geometry = geography->GetKestrels();
    VELT_ASSERT_MSG(geometry, "geometry");
    mFormat = mFormatCombo->currentText();
    // Save can be pressed again after a refusal. Without this reset the datasets would be appended
    // to those of the earlier attempt, and the step could keep parts that the current page has no
    // field for.
    mDatasetIds.clear();
    mTimeStep = TimeStep();
    mSaveAtRegularIncrements = false;
    if (!mTimeRange->Read(format, mStartTime, mEndTime))
        VELT_FAIL("Invalid time format");
    const bool stepped = ReadIncrement(format);
    mSaveAtRegularIncrements = mIncrements[format].regular->isChecked();
    // Only regular increments use the step: without them a zero step is no mistake.
    if (mSaveAtRegularIncrements && !stepped) {
        Warn(tr("The total time increment can't be zero"));
        return false;
    }
    // Equal times pass, which exports a single moment.
    if (mStartTime > mEndTime) {
        Warn(tr("The start time can't be greater than the end time"));
        return false;
    }
    const timeRange range = geometry->GetTimeBounds();
    // The chosen range only has to touch the geography's. With data from 100 to 200, a choice of
    // 150 to 300 passes and 201 to 300 is refused. The uncut bounds are compared here, while the
    // message shows them cut to whole time values.
    if (double(mStartTime) > range.tmax || double(mEndTime) < range.tmin) {
        auto shown = [geography](double t) { return geography->TimeToString(TimeOf(t), "d MMM yyyy", "hh:mm:ss"); };
        Warn(tr("No data exists in the chosen time range.\nThe geography's time range is [%1, %2]")
                 .arg(shown(range.tmin), shown(range.tmax)));
        return false;
    }
    // Applies to both formats. A shapefile holds shapes of one type only.
    if (geometry->GetGeographyType() == GeoMixed) {
        Warn(tr("Export of mixed object type geographies is not supported"));
        return false;
    }
    mMissingValueCode = mMissingCodeLineEdit->text();
    const QList<DataId> ids = source->GetDatasetIds();
    bool longName = false;
    bool illegalCharacter = false;
    // Row and id belong together by position; the second limit keeps the index inside the list if
    // the source now has fewer datasets than when the rows were filled.
    for (int row = 0; row < mDatasetListBox->count() && row < ids.size(); ++row) {
        if (!mDatasetListBox->item(row)->isSelected())
            continue;
        mDatasetIds.append(ids[row]);
        const QString name = source->GetDisplayName(ids[row]);
        // Field names in the dBASE table of a shapefile hold at most 10 characters: "population"
        // fits, "population1" brings up the question.
        longName = longName || name.size() > 10;
        illegalCharacter = illegalCharacter || !std::all_of(name.begin(), name.end(), LegalInGeodatabase);
    }
    // Each question belongs to one format, so at most one appears. Nothing is renamed here: OK
    // goes on with the ids as they are, and Cancel returns to the dialog.
    if (mFormat == QLatin1String(shapefile) && longName
        && !ConfirmNames(tr("Warning: Exported dataset names longer than 10 characters will be truncated")))
        return false;
    if (mFormat == QLatin1String(geodatabase) && illegalCharacter
        && !ConfirmNames(tr("Warning: Exported dataset names can only contain letters, numbers and underscores.  "
                            "Replace illegal characters with underscores?")))
        return false;
    return ChooseOutput(geography);
}

// Sets mFileName and returns true, or returns false when the user cancels. Any format other than
// the shapefile goes to the geodatabase chooser.
bool ExportGeographyDlg::ChooseOutput(MGeoVectorData* geography)
{
    const QString name = ExportFileNames::FromGeographyName(geography->GetName());
    if (mFormat == QLatin1String(shapefile)) {
        // A shapefile is a set of files with one base name, so a leftover .shx or .dbf rules out a
        // name just as a .shp does.
        const QString proposed = ExportFileNames::Unused(
            mStartFolder, name, { QStringLiteral(".shp"), QStringLiteral(".shx"), QStringLiteral(".dbf") });
        mFileName = ProgramServices::fileChooser(tr("Choose a save location"),
                                                 mStartFolder + QLatin1Char('/') + proposed + QStringLiteral(".shp"),
                                                 QStringLiteral("*.shp"), true);
        if (mFileName.isEmpty())
            return false;
        // A typed "lakes" becomes "lakes.shp" and "lakes.SHP" stays, but "lakes.dbf" becomes
        // "lakes.dbf.shp", since the suffix is added and not exchanged.
        if (!mFileName.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive))
            mFileName += QStringLiteral(".shp");
        return true;
    }
    // A file geodatabase is a folder, hence a dialog of its own instead of the file chooser.
    // Unused finds folders too, so the same naming works for it.
    OpenSaveGeodatabaseDlg chooser(mStartFolder, false, this);
    chooser.filenameLineEdit->setText(ExportFileNames::Unused(mStartFolder, name, { QStringLiteral(".gdb") })
                                      + QStringLiteral(".gdb"));
    if (chooser.exec() != QDialog::Accepted)
        return false;
    mFileName = chooser.GetPath();
    return true;
}
