/*
 * Lets the user pick a vector geography, some of its datasets, a format and a time range, then
 * writes them to one file. Choosing a geography sets mGeoVectorData and refills the dataset list
 * and the time editors, and the later steps work from that pointer. Saving has two stages:
 * ChooseFile checks the input and settles mFileName while the dialog is still open, and WriteFile
 * passes the choices to the data source after the dialog is accepted. Dataset rows are matched to
 * ids by position, so the list must keep the order of GetDatasetIds.
 */
#include "dialogs/ExportDatasetDlg.h"

#include "ApplicationNames.h"
#include "Kestrels.h"
#include "MVectorDataSource.h"
#include "DialogButtonRow.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "dialogs/ExportFileNames.h"
#include "dialogs/TimeRangePages.h"
#include "geography/MGeoVectorData.h"
#include "velt_error.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const char* const dialogTask = "in the export dataset dialog";

// Returns the pressed button, so the same helper serves for plain notices and for questions with a
// Cancel button.
QMessageBox::StandardButton Warn(const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok)
{
    return QMessageBox::warning(QApplication::activeWindow(), applicationName, text, buttons);
}

} // namespace

ExportDatasetDlg::ExportDatasetDlg(const QMap<int, MGeoData*>& geographies, const MGeoData* preselected,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mGeographies(geographies)
{
    BuildForm();
    int remembered = 0;
    for (MGeoData* geography : mGeographies) {
        // Geographies of other kinds are left out of the combo box, so a row number there is no
        // position in mGeographies.
        if (!dynamic_cast<MGeoVectorData*>(geography))
            continue;
        // The count before adding is the row this geography is about to get: with two rows present
        // it becomes row 2. Without a match, row 0 stays chosen.
        if (geography == preselected)
            remembered = mGeoCombo->count();
        // The id stored with the row is later used as the key into mGeographies, so the map must
        // be keyed by GetId.
        mGeoCombo->addItem(geography->GetName(), geography->GetId());
    }
    mDatasetListBox->clear();
    if (mGeoCombo->count() > 0) {
        mGeoCombo->setCurrentIndex(remembered);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // slot is called by hand to fill the list and the time range.
        on_mGeoCombo_activated(remembered);
    }
}

void ExportDatasetDlg::BuildForm()
{
    setObjectName(QStringLiteral("ExportDatasetDlgBase"));
    setWindowTitle(tr("Export Datasets"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));

    auto* geographyLabel = new QLabel(tr("<p>Geography:</p>"), this);
    geographyLabel->setObjectName(QStringLiteral("label"));
    geographyLabel->setTextFormat(Qt::RichText);
    QFont small = geographyLabel->font();
    small.setPointSize(8);
    geographyLabel->setFont(small);
    mGeoCombo = new QComboBox(this);
    mGeoCombo->setObjectName(QStringLiteral("mGeoCombo"));
    geographyLabel->setBuddy(mGeoCombo);

    auto* formatLabel = new QLabel(tr("Export format:"), this);
    formatLabel->setObjectName(QStringLiteral("label_2"));
    mFormatCombo = new QComboBox(this);
    mFormatCombo->setObjectName(QStringLiteral("exportFormatCombo"));
    // Suffix, ChooseFile and WriteFile compare the row number with the format constants, so the
    // entries must stay in the order of those constants.
    mFormatCombo->addItems({ tr("Text (Geoeas)"), tr("CSV (comma-separated values)"), tr("DBF") });
    mFormatCombo->setCurrentIndex(GeoeasText);
    formatLabel->setBuddy(mFormatCombo);

    auto* datasetsGroup = new QGroupBox(tr("Datasets to export"), this);
    datasetsGroup->setObjectName(QStringLiteral("groupBox_2"));
    mDatasetListBox = new QListWidget(datasetsGroup);
    mDatasetListBox->setObjectName(QStringLiteral("mDatasetListBox"));
    mDatasetListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    (new QVBoxLayout(datasetsGroup))->addWidget(mDatasetListBox);

    auto* timeGroup = new QGroupBox(tr("Time range"), this);
    timeGroup->setObjectName(QStringLiteral("groupBox"));
    // One pair of start and end editor names for each kind of time editor: date, time, date with
    // time, and unitless number.
    static const char* const editorNames[4][2] = { { "mStartDateEdit", "mEndDateEdit" },
                                                   { "mStartTimeEdit", "mEndTimeEdit" },
                                                   { "mStartDateTimeEdit", "mEndDateTimeEdit" },
                                                   { "mStartUnitlessSpinBox", "mEndUnitlessSpinBox" } };
    mTimeRange = new TimeRangePages(timeGroup, editorNames);
    (new QVBoxLayout(timeGroup))->addWidget(mTimeRange->Stack());

    auto* missingLabel = new QLabel(tr("Missing value code:"), this);
    missingLabel->setObjectName(QStringLiteral("missingValueLabel"));
    mMissingCodeLineEdit = new QLineEdit(QStringLiteral("-9999"), this);
    mMissingCodeLineEdit->setObjectName(QStringLiteral("mMissingCodeLineEdit"));
    missingLabel->setBuddy(mMissingCodeLineEdit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(geographyLabel);
    layout->addWidget(mGeoCombo);
    layout->addWidget(formatLabel);
    layout->addWidget(mFormatCombo);
    layout->addWidget(datasetsGroup, 1);
    layout->addWidget(timeGroup);
    auto* missingRow = new QHBoxLayout;
    missingRow->addWidget(missingLabel);
    missingRow->addWidget(mMissingCodeLineEdit, 1);
    layout->addLayout(missingRow);
    const DialogButtonRow buttons(layout, tr("Save"));
    QPushButton* help = buttons.help;
    QPushButton* save = buttons.ok;
    QPushButton* cancel = buttons.cancel;
    help->setObjectName(QStringLiteral("helpButton"));
    save->setObjectName(QStringLiteral("saveButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));

    connect(help, &QPushButton::clicked, this, &ExportDatasetDlg::on_helpButton_clicked);
    connect(mGeoCombo, qOverload<int>(&QComboBox::activated), this, &ExportDatasetDlg::on_mGeoCombo_activated);
    connect(mFormatCombo, qOverload<int>(&QComboBox::activated), this,
            &ExportDatasetDlg::on_exportFormatCombo_activated);
    connect(mDatasetListBox, &QListWidget::itemClicked, this, &ExportDatasetDlg::on_mDatasetListBox_itemClicked);
    connect(save, &QPushButton::clicked, this, &ExportDatasetDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &ExportDatasetDlg::reject);
}

void ExportDatasetDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/export/Export_DBF.htm", this);
}

void ExportDatasetDlg::on_mGeoCombo_activated(int index)
{
    // An id that is not in the map gives null, and so does a geography that is not a vector one;
    // the assertion below covers both.
    mGeoVectorData = dynamic_cast<MGeoVectorData*>(mGeographies.value(mGeoCombo->itemData(index).toInt(), nullptr));
    VELT_ASSERT_MSG(mGeoVectorData, "mGeoVectorData");
    mDatasetListBox->clear();
    MVectorDataSource* source = mGeoVectorData->GetVectorDataSource();
    for (const DataId& id : source->GetDatasetIds())
        mDatasetListBox->addItem(source->GetDisplayName(id));
    // All datasets are selected at first, so saving right away exports the whole geography.
    mDatasetListBox->selectAll();
    mDatasetListBox->setFocus();
    const TimeStamp bounds = source->GetTimeBounds();
    // The page is picked by the geography's time format, and ChooseFile reads the editors back
    // with the same format.
    if (!mTimeRange->Show(mGeoVectorData->GetTheTimeFormat(), bounds.startTime, bounds.endTime))
        VELT_FAIL("Invalid time format");
}

// A plain click leaves just the clicked row selected. With Ctrl, Shift or another modifier held,
// the list's own extended selection stands.
void ExportDatasetDlg::on_mDatasetListBox_itemClicked(QListWidgetItem* item)
{
    if (QApplication::keyboardModifiers() != Qt::NoModifier || !item)
        return;
    mDatasetListBox->clearSelection();
    item->setSelected(true);
}

QString ExportDatasetDlg::Suffix() const
{
    switch (mFormatCombo->currentIndex()) {
    case Csv: return QStringLiteral(".csv");
    case Dbf: return QStringLiteral(".dbf");
    default: return QStringLiteral(".txt");
    }
}

void ExportDatasetDlg::accept()
{
    // Without a vector geography there is nothing to write.
    if (!mGeoVectorData) {
        Warn(tr("There is no geography whose datasets could be exported"));
        return;
    }
    // Fresh for each attempt, so rows gathered before a cancelled file choice do not pile up in
    // the next one.
    QList<DataId> datasets;
    qint64 start = 0;
    qint64 end = 0;
    bool chosen = false;
    // Two things are tested: whether the command ran without failure, and whether the user went
    // through with it. If either is missing, the dialog stays open with its settings.
    if (!ErrorReporting::RunCommand(tr(dialogTask), [&] { chosen = ChooseFile(datasets, start, end); }) || !chosen)
        return;
    // Accepting first hides the dialog during the writing. A failed export therefore does not
    // bring it back, and its outcome is found in mWritten.
    QDialog::accept();
    // The writers say themselves when their file cannot be made or finished.
    ErrorReporting::RunCommand(tr(dialogTask), [&] { mWritten = WriteFile(datasets, start, end); });
}

// Fills the three output arguments and mFileName. A false result means the user has to change
// something or backed out, and the caller must then not use the outputs.
bool ExportDatasetDlg::ChooseFile(QList<DataId>& datasets, qint64& start, qint64& end)
{
    MVectorDataSource* source = mGeoVectorData->GetVectorDataSource();
    const QList<DataId> ids = source->GetDatasetIds();
    if (!mTimeRange->Read(mGeoVectorData->GetTheTimeFormat(), start, end))
        VELT_FAIL("Invalid time format");
    // Equal times pass, so a single moment can be exported.
    if (start > end) {
        Warn(tr("The start time can't be greater than the end time"));
        return false;
    }
    const Kestrels* geometry = mGeoVectorData->GetKestrels();
    VELT_ASSERT_MSG(geometry, "geometry");
    const timeRange range = geometry->GetTimeBounds();
    // Only a range wholly outside the geography's is refused. With bounds of 100 to 200, a choice
    // of 201 to 300 is turned down, while 200 to 300 passes because it touches the end.
    if (double(start) > range.tmax || double(end) < range.tmin) {
        auto shown = [this](double t) { return mGeoVectorData->TimeToString(qint64(t), "d MMM yyyy", "hh:mm:ss"); };
        Warn(tr("No data exists in the chosen time range.\nThe geography's time range is [%1, %2]")
                 .arg(shown(range.tmin), shown(range.tmax)));
        return false;
    }
    bool longName = false;
    // The position in the list box picks the id, and the second bound keeps the index valid should
    // the source have fewer ids than there are rows.
    for (int row = 0; row < mDatasetListBox->count() && row < ids.size(); ++row) {
        if (!mDatasetListBox->item(row)->isSelected())
            continue;
        datasets.append(ids[row]);
        // A name of 10 characters still fits; one of 11 brings up the warning, and only selected
        // rows count.
        longName = longName || source->GetDisplayName(ids[row]).size() > 10;
    }
    // The other formats skip the question, since the comparison with Dbf comes first and Warn is
    // evaluated last.
    if (mFormatCombo->currentIndex() == Dbf && longName
        && Warn(tr("Warning: Dataset names longer than 10 characters will be truncated"),
                QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return false;
    const QString suffix = Suffix();
    const QString defaultPath =
        mStartFolder + QLatin1Char('/')
        + QStringLiteral("%1 datasets%2").arg(ExportFileNames::FromGeographyName(mGeoVectorData->GetName()), suffix);
    mFileName =
        ProgramServices::fileChooser(tr("Choose a save location"), defaultPath, QStringLiteral("*") + suffix, true);
    if (mFileName.isEmpty())
        return false;
    // The comparison ignores case, so for CSV "a.CSV" is kept, "a" becomes "a.csv" and "a.txt"
    // becomes "a.txt.csv".
    if (!mFileName.endsWith(suffix, Qt::CaseInsensitive))
        mFileName += suffix;
    return true;
}

// Relies on ChooseFile having set mFileName and the format still being the one chosen then. The
// missing value code is passed on as typed text.
bool ExportDatasetDlg::WriteFile(const QList<DataId>& datasets, qint64 start, qint64 end)
{
    MVectorDataSource* source = mGeoVectorData->GetVectorDataSource();
    const TimeFormat format = mGeoVectorData->GetTheTimeFormat();
    const QString missing = mMissingCodeLineEdit->text();
    const QList<DataId>& ids = datasets;
    switch (mFormatCombo->currentIndex()) {
    case Csv: return source->ExportDatasetsAsCSV(mFileName, ids, format, start, end, missing, 0);
    case Dbf: return source->ExportDatasetsAsDBF(mFileName, ids, format, start, end, missing, 0);
    // The text format is the default here as in Suffix, so contents and file extension agree for
    // each row of the combo box. It alone takes a title, made from the geography's name and
    // today's date.
    default: {
        const QString title = QStringLiteral("Ids exported from %1 on %2")
                                  .arg(mGeoVectorData->GetName(), QDate::currentDate().toString(Qt::TextDate));
        return source->ExportDatasetsAsGeoeas(mFileName, title, ids, format, start, end, missing, 0);
    }
    }
}
