/*
 * Collects and checks the choices for bringing in a spatial weights file: the file, its parent
 * geography, a set name, a time stamp and, if wanted, an id dataset. The chosen geography drives
 * the rest: it supplies the id datasets, the default stamp, the time format and the existing set
 * names, so it has to be set before any of the helpers run. Handlers that change the file, the
 * geography or the id choice finish by reapplying one rule for the OK button. Pressing OK asks
 * about doubtful choices and then closes the dialog; no weights are read here.
 */
#include "dialogs/ImportGALDlg.h"

#include "ApplicationNames.h"
#include "Kestrels.h"
#include "MVectorDataSource.h"
#include "DialogButtonRow.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "dialogs/TimeStampDlg.h"
#include "geography/MGeoVectorData.h"
#include "velt_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The label has no parent yet; adding it to a layout of the dialog hands over its ownership.
QLabel* Label(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The object name matters here, since connectSlotsByName pairs a button with its slot by it:
// "filenameButton" goes with on_filenameButton_clicked.
QPushButton* Button(const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

ImportGALDlg::ImportGALDlg(const QList<MGeoVectorData*>& geographies, MGeoVectorData* current)
    : QDialog(nullptr), mGeographies(geographies)
{
    BuildForm();
    // An empty list is reported before the handlers below run, because they dereference
    // mGeography, which is taken from this list.
    if (mGeographies.isEmpty())
        ThrowAssertion("mGeographies.size()", "Source\\ImportGALDlg", __LINE__);
    for (MGeoVectorData* geography : mGeographies)
        geographyComboBox->addItem(geography->GetName());
    // lastIndexOf gives -1 when the current geography isn't in the list, and max turns that into
    // 0, the first entry.
    const int index = std::max(0, int(mGeographies.lastIndexOf(current)));
    geographyComboBox->setCurrentIndex(index);
    // setCurrentIndex doesn't emit activated, so the handler is called by hand to set mGeography
    // and the first time stamp.
    on_geographyComboBox_activated(index);
    // The box starts unchecked and so emits no toggled signal; this call greys out the id controls
    // to match.
    on_useIdDatasetCheckBox_toggled(false);
    OKButton->setEnabled(false);
}

void ImportGALDlg::BuildForm()
{
    setObjectName(QStringLiteral("ImportGALDlgBase"));
    setWindowTitle(tr("Import GAL/GWT file"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    // CustomizeWindowHint turns off the default title bar hints, so the wanted ones are listed one
    // by one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* grid = new QGridLayout;
    filenameLineEdit = new QLineEdit;
    filenameLineEdit->setObjectName(QStringLiteral("filenameLineEdit"));
    filenameLineEdit->setReadOnly(true);
    filenameButton = Button(tr("Browse"), "filenameButton");
    grid->addWidget(Label(tr("File name:"), "textLabel1_2"), 0, 0);
    grid->addWidget(filenameLineEdit, 0, 1);
    grid->addWidget(filenameButton, 0, 2);

    geographyComboBox = new QComboBox;
    geographyComboBox->setObjectName(QStringLiteral("geographyComboBox"));
    geographyComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(Label(tr("Parent geography:"), "textLabel1_2_2"), 1, 0);
    grid->addWidget(geographyComboBox, 1, 1, 1, 2);

    mNameLineEdit = new QLineEdit;
    mNameLineEdit->setObjectName(QStringLiteral("mNameLineEdit"));
    grid->addWidget(Label(tr("Spatial weight set name:"), "textLabel1_3"), 2, 0);
    grid->addWidget(mNameLineEdit, 2, 1, 1, 2);

    timeStampLineEdit = new QLineEdit;
    timeStampLineEdit->setObjectName(QStringLiteral("timeStampLineEdit"));
    // The stamp can't be typed: it changes through the Set button or with the geography.
    timeStampLineEdit->setReadOnly(true);
    timeStampLineEdit->setEnabled(false);
    timeStampButton = Button(tr("Set"), "timeStampButton");
    grid->addWidget(Label(tr("Time stamp:"), "textLabel3_3"), 3, 0);
    grid->addWidget(timeStampLineEdit, 3, 1);
    grid->addWidget(timeStampButton, 3, 2);
    layout->addLayout(grid);

    useIdDatasetCheckBox = new QCheckBox(tr("Match values to id dataset:"));
    useIdDatasetCheckBox->setObjectName(QStringLiteral("useIdDatasetCheckBox"));
    layout->addWidget(useIdDatasetCheckBox);
    auto* idRow = new QHBoxLayout;
    idRow->addSpacing(20);
    idDatasetLabel = Label(tr("Id dataset:"), "idDatasetLabel");
    idComboBox = new QComboBox;
    idComboBox->setObjectName(QStringLiteral("idComboBox"));
    idRow->addWidget(idDatasetLabel);
    idRow->addWidget(idComboBox, 1);
    layout->addLayout(idRow);

    const DialogButtonRow buttons(layout);
    helpButton = buttons.help;
    OKButton = buttons.ok;
    OKButton->setObjectName(QStringLiteral("OKButton"));
    cancelButton = buttons.cancel;
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(OKButton, &QPushButton::clicked, this, &ImportGALDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // This has to come after the widgets are named and their layouts attached, as it searches the
    // dialog's children by object name.
    QMetaObject::connectSlotsByName(this);
}

QString ImportGALDlg::StampText(const TimeStamp& stamp) const
{
    return stamp.toString(mGeography->GetTheTimeFormat(), "d MMM yyyy", "hh:mm:ss");
}

void ImportGALDlg::ShowTimeStamp() { timeStampLineEdit->setText(StampText(mTimeStamp)); }

// Finds the static stretch of the geography around a moment. On false, with no store or no such
// stretch, stamp is left untouched, so callers can keep or supply their own value.
bool ImportGALDlg::StaticStamp(qint64 time, TimeStamp& stamp) const
{
    const Kestrels* store = mGeography->GetKestrels();
    timeRange range;
    if (!store || !store->GetCommonStaticTimeStamp(time, range))
        return false;
    stamp = TimeStamp(range);
    return true;
}

void ImportGALDlg::FillIdDatasets()
{
    // Without a data source the list stays empty, which keeps OK disabled while the id box is
    // checked.
    MVectorDataSource* source = mGeography->GetVectorDataSource();
    if (!source)
        return;
    // Items are appended, so the list must be empty beforehand. The id goes along as item data,
    // which ConfirmChoices reads back.
    for (const DataId& id : source->GetDatasetIds())
        idComboBox->addItem(source->GetDisplayName(id), int(id));
}

void ImportGALDlg::ApplyOkRule()
{
    // With a file chosen, an unchecked id box is enough; a checked one also needs an entry in the
    // list. A checked box with 0 datasets therefore blocks OK.
    OKButton->setEnabled(!mFileName.isEmpty() && (!useIdDatasetCheckBox->isChecked() || idComboBox->count() > 0));
}

void ImportGALDlg::on_geographyComboBox_activated(int index)
{
    // An index outside the list keeps the present geography.
    mGeography = mGeographies.value(index, mGeography);
    if (useIdDatasetCheckBox->isChecked()) {
        idComboBox->clear();
        FillIdDatasets();
    }
    // A geography without objects at its start keeps its whole time span.
    const TimeStamp bounds = mGeography->GetTimeBounds();
    // Choosing a geography replaces any stamp set earlier. If its objects stay the same from its
    // start, 0, up to 50, the stamp becomes 0 to 50, even when the geography itself runs to 200.
    if (!StaticStamp(bounds.startTime, mTimeStamp))
        mTimeStamp = bounds;
    ShowTimeStamp();
    ApplyOkRule();
}

void ImportGALDlg::on_useIdDatasetCheckBox_toggled(bool state)
{
    idDatasetLabel->setEnabled(state);
    idComboBox->setEnabled(state);
    if (state)
        FillIdDatasets();
    else
        idComboBox->clear();
    ApplyOkRule();
}

// Cancelling the chooser or picking a missing file returns before any member changes, so the
// earlier choice stands.
void ImportGALDlg::on_filenameButton_clicked()
{
    const QString path =
        ProgramServices::fileChooser(tr("Choose a spatial weights file to open"), mStartFolder,
                                     tr("Quorvanta files (*.gal *.gwt);;Gauss matrix files (*.fmt)"), false);
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (!file.exists()) {
        QMessageBox::warning(QApplication::activeWindow(), applicationName, tr("Couldn't open file"), QMessageBox::Ok);
        return;
    }
    mFileName = path;
    // The suffix is compared in lower case, so "W.FMT" counts as well.
    if (file.suffix().toLower() == QLatin1String("fmt")) {
        // A Gauss matrix file numbers its objects: there are no labels to match.
        useIdDatasetCheckBox->setChecked(false);
        useIdDatasetCheckBox->setEnabled(false);
        // setChecked emits toggled just when the state changes; the direct call disables and
        // clears the id list in either case.
        on_useIdDatasetCheckBox_toggled(false);
    } else {
        useIdDatasetCheckBox->setEnabled(true);
    }
    filenameLineEdit->setText(path);
    // baseName stops at the first dot, so "roads.queen.gal" proposes "roads". It overwrites a name
    // typed before.
    mNameLineEdit->setText(file.baseName());
    ApplyOkRule();
}

// Repeats until a stamp is accepted or the stamp dialog is cancelled, which leaves mTimeStamp as
// it was.
void ImportGALDlg::on_timeStampButton_clicked()
{
    const TimeFormat format = mGeography->GetTheTimeFormat();
    for (;;) {
        TimeStampDlg dialog(format, tr("Specify a time stamp"), mTimeStamp);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const TimeStamp chosen = dialog.mTimeStamp;
        // The stretch is looked up at the chosen start, so just the end needs comparing. With a
        // stretch of 0 to 50, a stamp of 10 to 40 is taken as it is, while 10 to 70 raises the
        // question.
        TimeStamp range;
        // Without a static stretch to check against, the stamp is the user's.
        if (!StaticStamp(chosen.startTime, range) || chosen.endTime <= range.endTime) {
            mTimeStamp = chosen;
            break;
        }
        const QString question =
            tr("The geography changes during the specified time stamp.\n Use the time stamp %1 instead?")
                .arg(StampText(range));
        if (QMessageBox::warning(QApplication::activeWindow(), tr("Invalid time stamp"), question,
                                 QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok) {
            // The whole stretch is taken, so the start may move too. On Cancel the loop reopens
            // the dialog with the previous stamp, not the refused one.
            mTimeStamp = range;
            break;
        }
    }
    ShowTimeStamp();
}

// Asks up to two questions, id dataset first, and answers false at the first refusal. It changes
// nothing itself, so the user can correct the choices and press OK again.
bool ImportGALDlg::ConfirmChoices()
{
    if (useIdDatasetCheckBox->isChecked()) {
        MVectorDataSource* source = mGeography->GetVectorDataSource();
        // OK needs a filled id list when the box is checked, and the list is filled from this
        // source, so it should exist here.
        VELT_ASSERT_MSG(source, "vsource");
        if (!source->CanBeId(idComboBox->currentData().toInt())
            && QMessageBox::warning(QApplication::activeWindow(), tr("Id dataset"),
                                    tr("The chosen id dataset does not identify the objects uniquely. Continue?"),
                                    QMessageBox::Ok | QMessageBox::Cancel)
                   == QMessageBox::Cancel)
            return false;
    }
    if (mGeography->GetSpatialWeightsNames().contains(mNameLineEdit->text())
        && QMessageBox::warning(QApplication::activeWindow(), applicationName,
                                tr("Replace existing spatial weight set?"), QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return false;
    return true;
}

void ImportGALDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/import/Import_Weights.htm", this);
}

void ImportGALDlg::accept()
{
    // Starting from false keeps the dialog open if the checks end without giving an answer.
    bool confirmed = false;
    ErrorReporting::RunCommand(QStringLiteral("in the import GAL file dialog"), [&] { confirmed = ConfirmChoices(); });
    if (confirmed)
        QDialog::accept();
}
