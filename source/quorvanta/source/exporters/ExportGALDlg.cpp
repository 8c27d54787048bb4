/*
 * Builds the export form in code, keeps the time, the id dataset list and the Save button in step
 * with the widgets, and checks the choices before the dialog may close. Each change of a time
 * editor or of the check box leads to a new id list, because which datasets qualify depends on the
 * time. Accepting runs PrepareExport, and the dialog closes only when that succeeds; the results
 * are then left in the public fields for the caller.
 */
#include "exporters/ExportGALDlg.h"

#include "AdjacencySet.h"
#include "ApplicationNames.h"
#include "base/ProgramServices.h"
#include "base/ErrorReporting.h"
#include "DialogButtonRow.h"
#include "base/HelpPages.h"
#include "WaitCursor.h"
#include "geography/MGeoVectorData.h"
#include "MVectorDataSource.h"
#include "velt_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <climits>

namespace {

// One page of the time stack: its label and editor on one row.
QWidget* Page(const char* name, QLabel* label, QWidget* editor)
{
    // The caller passes a label and editor without parents; the layout hands both to the page,
    // which the stack then owns.
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(editor, 1);
    return page;
}

QLabel* Label(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

ExportGALDlg::ExportGALDlg(AdjacencySet* set, const QString& setName)
    : QDialog(nullptr), mWeightSet(set), mWeightSetName(setName)
{
    // The form has to exist first: the lines below select a stack page and fill the editors.
    BuildForm();
    mGeography = dynamic_cast<MGeoVectorData*>(set->GetGeoData());
    VELT_ASSERT_MSG(mGeography, "vdata");
    const QList<TimeStamp> times = set->GetAdjacencyTimes();
    // Starts at the first time the set has weights for, or at the start of the geography's time
    // bounds when it has none.
    mTime = times.isEmpty() ? mGeography->GetTimeBounds().startTime : times.first().startTime;
    const TimeFormat format = mGeography->GetTheTimeFormat();
    VELT_ASSERT_MSG(format >= 0 && format <= 3, "Invalid time format");
    // The format number is used directly as the page index, so the range check above also guards
    // this call.
    mWidgetStack->setCurrentIndex(int(format));
    {
        // Putting the time into its editor is not a choice of the user's.
        const QSignalBlocker blockDate(mDateEdit), blockTime(mTimeEdit), blockBoth(mDateTimeEdit),
            blockNumber(mUnitlessSpinBox);
        // Sets just the editor on the visible page, which is the one ReadTime reads back for the
        // same format.
        if (format == 0)
            mDateEdit->setDate(MGeoData::ConvertToDate(mTime));
        else if (format == 1)
            mTimeEdit->setTime(MGeoData::ConvertToTime(mTime));
        else if (format == 2)
            mDateTimeEdit->setDateTime(MGeoData::ConvertToDateTime(mTime));
        else
            mUnitlessSpinBox->setValue(qint32(quint32(quint64(mTime) & 0xFFFFFFFFu)));
    }
    // Called directly because a new check box is already unchecked and would send no toggled
    // signal; this disables the id label and box.
    on_useIdDatasetCheckBox_toggled(false);
    idDatasetComboBox->clear();
    UpdateSaveButton();
    // Comes last because it reads mTime back from the editor, so from here on the field holds the
    // time as the editor can show it.
    RefreshIdDatasets();
}

void ExportGALDlg::BuildForm()
{
    setObjectName(QStringLiteral("ExportGALDlgBase"));
    setWindowTitle(tr("Export GAL/GWT file"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* formatRow = new QHBoxLayout;
    mFormatComboBox = new QComboBox;
    mFormatComboBox->setObjectName(QStringLiteral("mFormatComboBox"));
    mFormatComboBox->addItems({ QStringLiteral("GAL"), QStringLiteral("GWT") });
    formatRow->addWidget(Label(tr("File format:"), "textLabel1_3"));
    formatRow->addWidget(mFormatComboBox, 1);
    layout->addLayout(formatRow);

    mWidgetStack = new QStackedWidget;
    mWidgetStack->setObjectName(QStringLiteral("mWidgetStack"));
    mDateEdit = new QDateEdit;
    mDateEdit->setObjectName(QStringLiteral("mDateEdit"));
    mDateEdit->setDisplayFormat(QStringLiteral("M-d-yyyy"));
    // Without keyboard tracking the change signal waits until the typing is finished, so the id
    // datasets are not counted again for each keystroke.
    mDateEdit->setKeyboardTracking(false);
    mTimeEdit = new QTimeEdit;
    mTimeEdit->setObjectName(QStringLiteral("mTimeEdit"));
    mTimeEdit->setKeyboardTracking(false);
    mDateTimeEdit = new QDateTimeEdit;
    mDateTimeEdit->setObjectName(QStringLiteral("mDateTimeEdit"));
    mDateTimeEdit->setDisplayFormat(QStringLiteral("M-d-yyyy h:mm:ss AP"));
    mDateTimeEdit->setKeyboardTracking(false);
    mUnitlessSpinBox = new QSpinBox;
    mUnitlessSpinBox->setObjectName(QStringLiteral("mUnitlessSpinBox"));
    mUnitlessSpinBox->setRange(0, INT_MAX);
    // The pages must be added in the order of the time format numbers: 0 date, 1 time, 2 date and
    // time, 3 plain number. The constructor selects a page by that number and ReadTime switches on
    // it.
    mWidgetStack->addWidget(Page("page", Label(tr("Date:"), "textLabel1_2_2_2"), mDateEdit));
    mWidgetStack->addWidget(Page("page1", Label(tr("Time:"), "textLabel1_2_3"), mTimeEdit));
    mWidgetStack->addWidget(Page("page2", Label(tr("Date and time:"), "textLabel1_2_4"), mDateTimeEdit));
    mWidgetStack->addWidget(Page("page3", Label(tr("Time:"), "textLabel1_2_5"), mUnitlessSpinBox));
    layout->addWidget(mWidgetStack);

    useIdDatasetCheckBox = new QCheckBox(tr("Use id dataset values:"));
    useIdDatasetCheckBox->setObjectName(QStringLiteral("useIdDatasetCheckBox"));
    layout->addWidget(useIdDatasetCheckBox);
    auto* idRow = new QHBoxLayout;
    idRow->addSpacing(20);
    idDatasetLabel = Label(tr("Id dataset:"), "idDatasetLabel");
    idDatasetComboBox = new QComboBox;
    idDatasetComboBox->setObjectName(QStringLiteral("idDatasetComboBox"));
    idRow->addWidget(idDatasetLabel);
    idRow->addWidget(idDatasetComboBox, 1);
    layout->addLayout(idRow);

    const DialogButtonRow buttons(layout, tr("Save"));
    helpButton = buttons.help;
    OKButton = buttons.ok;
    // The form names its accept button "OKButton".
    OKButton->setObjectName(QStringLiteral("OKButton"));
    cancelButton = buttons.cancel;

    connect(OKButton, &QPushButton::clicked, this, &ExportGALDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Connects the on_<object name>_<signal> slots by matching them with the object names of the
    // child widgets. It must run after the widgets are named and placed in the form, and renaming
    // a widget without its slot drops the connection with no compile error.
    QMetaObject::connectSlotsByName(this);
}

bool ExportGALDlg::UseIdDataset() const { return useIdDatasetCheckBox->isChecked(); }

QString ExportGALDlg::Format() const { return mFormatComboBox->currentText(); }

// Takes mTime from the editor that belongs to the geography's time format; the editors on the
// hidden pages are ignored.
void ExportGALDlg::ReadTime()
{
    switch (mGeography->GetTheTimeFormat()) {
    case 0: mTime = MGeoData::ConvertFromDate(mDateEdit->date()); break;
    case 1: mTime = MGeoData::ConvertFromTime(mTimeEdit->time()); break;
    case 2: mTime = MGeoData::ConvertFromDateTime(mDateTimeEdit->date(), mDateTimeEdit->time()); break;
    case 3: mTime = qint64(mUnitlessSpinBox->value()); break;
    default: VELT_FAIL("Invalid time format");
    }
}

// The datasets with a value for every object at the chosen time.
void ExportGALDlg::FillIdDatasets()
{
    // Without a vector data source the box stays empty, which keeps Save disabled while id values
    // are asked for.
    MVectorDataSource* source = mGeography->GetVectorDataSource();
    if (!source)
        return;
    // Counts values in realization 0 at mTime, so mTime must be current. With 100 objects, a
    // dataset with 99 values at that time is left out. The id travels as item data and
    // PrepareExport reads it back from there.
    for (const DataId& id : source->GetDatasetIds())
        if (source->GetDataCount(id, 0, mTime) == int(source->GetObjectCount()))
            idDatasetComboBox->addItem(source->GetDisplayName(id), int(id));
}

// Brings everything that depends on the time up to date: first mTime, then the list, then the
// button. The list is rebuilt from nothing, so an earlier selection is not kept.
void ExportGALDlg::RefreshIdDatasets()
{
    ReadTime();
    idDatasetComboBox->clear();
    if (useIdDatasetCheckBox->isChecked()) {
        WaitCursor wait;
        FillIdDatasets();
    }
    UpdateSaveButton();
}

void ExportGALDlg::UpdateSaveButton()
{
    // Without id values Save is always possible; with them at least one dataset must qualify. An
    // empty box would otherwise give PrepareExport a dataset id of 0, since that is what toInt
    // makes of invalid item data.
    OKButton->setEnabled(!useIdDatasetCheckBox->isChecked() || idDatasetComboBox->count() > 0);
}

void ExportGALDlg::on_useIdDatasetCheckBox_toggled(bool state)
{
    idDatasetLabel->setEnabled(state);
    idDatasetComboBox->setEnabled(state);
    // Filling without clearing first adds no duplicates, because the box is kept empty while the
    // check box is off.
    if (state)
        FillIdDatasets();
    else
        idDatasetComboBox->clear();
    UpdateSaveButton();
}

void ExportGALDlg::on_mDateEdit_dateChanged(const QDate&) { RefreshIdDatasets(); }

void ExportGALDlg::on_mTimeEdit_timeChanged(const QTime&) { RefreshIdDatasets(); }

void ExportGALDlg::on_mDateTimeEdit_dateTimeChanged(const QDateTime&) { RefreshIdDatasets(); }

void ExportGALDlg::on_mUnitlessSpinBox_valueChanged(int) { RefreshIdDatasets(); }

void ExportGALDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/export/Export_Weights_File.htm", this);
}

// Does the work of Save in order: time, weights, id dataset, file name. False at any step leaves
// the dialog open for another try, so each step sets its result field afresh.
bool ExportGALDlg::PrepareExport()
{
    // Read once more so that the weights, the proposed file name and the caller all use the time
    // now in the editor.
    ReadTime();
    bool made = false;
    // Two results are kept apart here: RunCommand's own, which ends the attempt at once, and made,
    // which tells whether the set has weights at this time.
    if (!ErrorReporting::RunCommand(QStringLiteral("creating the spatial weight set"),
                                    [&] { made = mWeightSet->PrecalculateSpatialWeights(mTime, true); }))
        return false;
    if (!made) {
        if (mWeightSet->IsClusterSet())
            QMessageBox::warning(this, tr("Cluster set"),
                                 tr("The cluster set couldn't be created at the specified time"), QMessageBox::Ok);
        else if (mWeightSet->IsCustom())
            QMessageBox::warning(this, tr("User-defined weight set"),
                                 tr("The spatial weight set couldn't be created at the specified time"),
                                 QMessageBox::Ok);
        return false;
    }
    // Reset because an earlier try may have left an id here; WeightsFileWriter takes a negative id
    // as numbering by position.
    mIdDataset = -1;
    if (useIdDatasetCheckBox->isChecked()) {
        mIdDataset = idDatasetComboBox->currentData().toInt();
        MVectorDataSource* source = mGeography->GetVectorDataSource();
        // Repeated ids are allowed once the user confirms; Cancel returns to the dialog before a
        // file is asked for.
        if (source && !source->CanBeId(mIdDataset)
            && QMessageBox::warning(this, tr("Id dataset"),
                                    tr("The chosen id dataset does not identify the objects uniquely. Continue?"),
                                    QMessageBox::Ok | QMessageBox::Cancel)
                   == QMessageBox::Cancel)
            return false;
    }
    const bool gal = Format() == QLatin1String("GAL");
    const QString extension = gal ? QStringLiteral(".gal") : QStringLiteral(".gwt");
    // The two-argument arg() replaces both markers in one pass, so a "%2" inside the geography's
    // name is not taken for a marker.
    const QString proposed =
        QStringLiteral("%1(%2)").arg(mGeography->GetName(), mGeography->TimeToString(mTime, "d MMM yyyy", "hh:mm:ss"))
        + extension;
    // The chooser opens in mStartFolder, which the caller has to set before the user can press
    // Save.
    mFileName = ProgramServices::fileChooser(tr("Choose a save location"), mStartFolder + QLatin1Char('/') + proposed,
                                             gal ? QStringLiteral("*.gal") : QStringLiteral("*.gwt"), true);
    // An empty name means that no file was chosen.
    if (mFileName.isEmpty())
        return false;
    // The test ignores case: for GAL, "w.GAL" stays as it is, "w" becomes "w.gal" and "w.gwt"
    // becomes "w.gwt.gal".
    if (!mFileName.endsWith(extension, Qt::CaseInsensitive))
        mFileName += extension;
    return true;
}

// Save reaches the base class's accept only through ready, which stays false unless PrepareExport
// returned true.
void ExportGALDlg::accept()
{
    bool ready = false;
    ErrorReporting::RunCommand(QStringLiteral("in the export GAL file dialog"), [&] { ready = PrepareExport(); });
    if (ready)
        QDialog::accept();
}
