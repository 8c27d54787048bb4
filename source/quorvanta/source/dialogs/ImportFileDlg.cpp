/*
 * Lets the user pick a file or geodatabase, choose how its columns become a new geography or merge
 * with one in the project, and runs the import. Opening goes through CreateImporter, which makes
 * mImporter and fills the column lists through UpdateImportChoices; the combo box handlers then
 * narrow the choices, and accept hands them to the importer through RunImport. Much of the form
 * hangs on mTimeFormat, mGeographyTimeStamp and mFileOpen: mDatasetGroups is built from them and
 * from the importer's columns, so a change to one is followed by ResetDatasetGroups. Programmatic
 * selection does not fire the activated slots, so the code calls the handlers itself where it
 * needs their effect.
 */
#include "dialogs/ImportFileDlg.h"

#include "ApplicationNames.h"
#include "base/ProgramServices.h"
#include "ControllerInterface.h"
#include "DialogButtonRow.h"
#include "base/ErrorReporting.h"
#include "dialogs/GroupDatasetsDlg.h"
#include "base/HelpPages.h"
#include "importers/ImporterRegistry.h"
#include "importers/ImportOptions.h"
#include "dialogs/ImportTimeFormat.h"
#include "Kestrels.h"
#include "geography/MGeoVectorData.h"
#include "MVectorDataSource.h"
#include "dialogs/OpenSaveGeodatabaseDlg.h"
#include "base/ProcessValues.h"
#include "base/QuietLog.h"
#include "dialogs/TimeStampDlg.h"
#include "VELT_Progress.h"
#include "importers/VectorFileImporter.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>

#include <algorithm>

namespace {

// These values are both the item data of importMethodComboBox and the page numbers of
// geographyStack. The position in the combo box can differ: a file without geometry that can only
// be merged as data shows that method at position 1 while its value is 2, so a position must be
// turned into its item data before it is used as a page.
enum Method { NewGeography = 0, MergeGeometry = 1, MergeData = 2 };

// The positions in timeModeComboBox and the pages of timeStack. The entries carry no item data, so
// the position alone tells the mode, and entries and pages have to be added in this order.
enum TimeMode { TimeSlice = 0, TimeSeriesMode = 1, StaticMode = 2 };

const char* const sourcePath = "Source\\ImportFileDlg";

// The caller passes its own __LINE__, since the macro written in here would name this function's
// line for each failed check.
void Require(bool condition, const char* text, int line)
{
    if (!condition)
        ThrowAssertion(text, sourcePath, line);
}

// The object name is not decoration: connectSlotsByName pairs a slot called on_NAME_activated with
// the child of that name, so a misspelt name leaves the slot unconnected.
QComboBox* Combo(const char* name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

// The state is set here, before connectSlotsByName has run, so a starting check mark calls no
// toggled slot.
QCheckBox* Check(const char* name, const QString& text, bool checked, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QPushButton* Button(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Gives -1 when nothing is selected, as in an empty list. Without the test, missing data would
// convert to 0, which is also the index of a real column.
int ItemData(const QComboBox* combo) { return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt(); }

// Selects by stored value, since positions shift as entries come and go. If no entry has the value
// the selection stays as it was, and callers rely on that when two lists do not hold the same
// geographies.
void SelectData(QComboBox* combo, int data)
{
    const int position = combo->findData(data);
    if (position >= 0)
        combo->setCurrentIndex(position);
}

// The width a window's title bar needs to show the whole title: the title as the window system
// receives it, with the program's name after it, in a bold title font, and room for the window's
// icon and three buttons, each about as wide as the bar is high, with the bar's padding.
int TitleBarWidth(const QString& title)
{
    // The name is added only when the title does not end with it already, so that it is not
    // counted twice.
    QString shown = title;
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !shown.endsWith(program))
        shown += QString::fromUtf8(" \xe2\x80\x94 ") + program;
    // The bold variant is measured because it is wider than the plain one. As an example, a font
    // 16 pixels high adds 4 * (16 + 10) + 24 = 128 pixels to the width of the text.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(shown) + 4 * (metrics.height() + 10) + 24;
}

} // namespace

// CreateImporter makes importers only through this pointer. It is shared by all the dialogs, so
// assigning another function changes what each of them opens files with from then on.
ImportFileDlg::ImporterFactory ImportFileDlg::importerFactory = &ImporterRegistry::ImporterFor;

// Works in a fixed order: build the widgets, fill the lists, call the handlers directly to bring
// the form into a consistent state, and connect the slots last, so that none of the setup triggers
// them halfway.
ImportFileDlg::ImportFileDlg(const QMap<int, MGeoVectorData*>& geographies, int options, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      mLastFolder(ProcessValues::lastFolder), mGeographies(geographies),
      mGeographyTimeStamp(ImportTimeFormat::DefaultStamp(0)), mOptions(options)
{
    setObjectName(QStringLiteral("ImportFileBase"));
    BuildForm();
    const bool geodatabase = mOptions & geodatabaseMode;
    featureClassLabel->setVisible(geodatabase);
    featureClassCombo->setVisible(geodatabase);
    mMissingValueCheckBox->setVisible(!geodatabase);
    mMissingValueLineEdit->setVisible(!geodatabase);
    if (geodatabase)
        mMissingValueCheckBox->setChecked(false);
    setWindowTitle(geodatabase ? tr("Import Geodatabase") : tr("Import/Merge File"));
    on_showAdvancedCheckBox_toggled(false);

    // Before a file is open there is nothing to judge the methods by, so these are provisional;
    // UpdateImportChoices replaces them once the file's geometry is known.
    importMethodComboBox->addItem(tr("Create new geography"), NewGeography);
    importMethodComboBox->addItem(tr("Merge as point geography"), MergeGeometry);
    importMethodComboBox->addItem(tr("Merge as data"), MergeData);
    // The numbers are the item data that SelectData looks for and that ApplyTimeFormat receives as
    // the format.
    for (const auto& format : { std::make_pair(0, "Dates"), std::make_pair(1, "Times"),
                                std::make_pair(2, "Dates and times"), std::make_pair(3, "Arbitrary (unitless)") })
        timeFormatComboBox->addItem(tr(format.second), format.first);
    UpdateExistingGeographies(0);
    OKButton->setEnabled(false);
    // The later entry goes first: removing position 1 before position 2 would shift the last entry
    // down and leave it in the list.
    if (existingGeographyComboBox->count() == 0) {
        importMethodComboBox->removeItem(2);
        importMethodComboBox->removeItem(1);
    }
    on_importMethodComboBox_activated(0);
    // Called with the format already in force, for its side effects: it shows the stamp and
    // enables the date and time lists that suit the format. No file is open yet, so no dataset
    // groups come of it.
    ApplyTimeFormat(mTimeFormat);
    showAdvancedCheckBox->setEnabled(importMethodComboBox->currentIndex() != 0
                                     || timeModeComboBox->currentIndex() != 0);
    datasetTimeStampButton->setEnabled(false);
    // Feature classes bring their own shapes, so the coordinate lists are out of place even before
    // one is opened. UpdateImportChoices decides again for each class from what the importer
    // reports.
    if (geodatabase) {
        mHasGeometry = true;
        for (QWidget* widget : mXYWidgets)
            widget->hide();
    }
    // Has to come after the widgets are created and named, since it looks only at the children
    // that exist at this moment.
    QMetaObject::connectSlotsByName(this);
}

ImportFileDlg::~ImportFileDlg() = default;

// Creates the widgets and their layouts, but fills only the time mode list, through
// BuildTimeOptions; the constructor and UpdateImportChoices fill the others.
void ImportFileDlg::BuildForm()
{
    resize(595, 617);
    setMinimumWidth(540);
    setMaximumHeight(620);
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));

    // A path typed or pasted here opens as Browse opens the chosen one: with Return, or on leaving.
    filenameLineEdit = new QLineEdit(this);
    filenameLineEdit->setObjectName(QStringLiteral("filenameLineEdit"));
    filenameLineEdit->installEventFilter(this);
    // textEdited comes from the user's typing and not from setText, so an edit allows a path that
    // was refused before to be tried again, while the code's own updates of the field do not.
    connect(filenameLineEdit, &QLineEdit::textEdited, this, [this] { mTriedTypedPath.clear(); });
    // editingFinished also comes when the field loses the focus, which happens when a warning box
    // opens about the path just tried. Comparing with mTriedTypedPath keeps that from opening the
    // same path, and warning about it, a second time.
    connect(filenameLineEdit, &QLineEdit::editingFinished, this, [this] {
        if (filenameLineEdit->text().trimmed() != mTriedTypedPath)
            OpenTypedPath();
    });
    filenameButton = Button("filenameButton", tr("Browse"), this);
    // Return after a browse presses OK, the default, not Browse again.
    filenameButton->setAutoDefault(false);
    featureClassLabel = new QLabel(tr("Feature class:"), this);
    featureClassLabel->setObjectName(QStringLiteral("featureClassLabel"));
    featureClassCombo = Combo("featureClassCombo", this);
    showAdvancedCheckBox = Check("showAdvancedCheckBox", tr("Show advanced options"), false, this);

    auto* importType = new QGroupBox(tr("Import type"), this);
    importType->setObjectName(QStringLiteral("importTypeButtonGroup"));
    importMethodComboBox = Combo("importMethodComboBox", importType);
    geographyStack = new QStackedWidget(importType);
    geographyStack->setObjectName(QStringLiteral("geographyStack"));

    // Adds the two coordinate rows to a page and collects labels and lists in mXYWidgets, so that
    // the rows of both pages can be shown or hidden together, depending on whether the file has
    // geometry of its own.
    auto coordinateRows =
        [this](QWidget* page, QFormLayout* form, QComboBox* x, QComboBox* y, const char* xLabel, const char* yLabel) {
        auto* xText = new QLabel(tr("X coordinate dataset:"), page);
        auto* yText = new QLabel(tr("Y coordinate dataset:"), page);
        xText->setObjectName(QString::fromLatin1(xLabel));
        yText->setObjectName(QString::fromLatin1(yLabel));
        form->addRow(xText, x);
        form->addRow(yText, y);
        mXYWidgets << xText << x << yText << y;
    };

    auto* page0 = new QWidget(geographyStack);
    auto* form0 = new QFormLayout(page0);
    geographyNameLineEdit = new QLineEdit(page0);
    geographyNameLineEdit->setObjectName(QStringLiteral("geographyNameLineEdit"));
    newXDatasetComboBox = Combo("newXDatasetComboBox", page0);
    newYDatasetComboBox = Combo("newYDatasetComboBox", page0);
    form0->addRow(tr("Geography name:"), geographyNameLineEdit);
    coordinateRows(page0, form0, newXDatasetComboBox, newYDatasetComboBox, "newXLabel", "newYLabel");

    auto* page1 = new QWidget(geographyStack);
    auto* form1 = new QFormLayout(page1);
    existingGeographyComboBox = Combo("existingGeographyComboBox", page1);
    mExistingIDComboBox = Combo("mExistingIDComboBox", page1);
    mFileIDComboBox = Combo("mFileIDComboBox", page1);
    existingXDatasetComboBox = Combo("existingXDatasetComboBox", page1);
    existingYDatasetComboBox = Combo("existingYDatasetComboBox", page1);
    mOverlapObjectsCheckBox = Check("mOverlapObjectsCheckBox", tr("New objects take precedence"), true, page1);
    mMergeCheckBox = Check("mMergeCheckBox", tr("Merge data with existing datasets (by name)"), true, page1);
    mOverlapDataCheckBox = Check("mOverlapDataCheckBox", tr("New data takes precedence"), true, page1);
    form1->addRow(tr("Existing geography:"), existingGeographyComboBox);
    form1->addRow(tr("ID field in existing geography:"), mExistingIDComboBox);
    form1->addRow(tr("ID field in imported file:"), mFileIDComboBox);
    coordinateRows(page1, form1, existingXDatasetComboBox, existingYDatasetComboBox, "existingXLabel",
                   "existingYLabel");
    form1->addRow(mOverlapObjectsCheckBox);
    form1->addRow(mMergeCheckBox);
    // The indent shows that this box depends on the one above it: it is enabled only while data is
    // merged by name.
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(mOverlapDataCheckBox);
    form1->addRow(indented);

    auto* page2 = new QWidget(geographyStack);
    auto* form2 = new QFormLayout(page2);
    existingGeographyComboBox_2 = Combo("existingGeographyComboBox_2", page2);
    mExistingIDComboBox_2 = Combo("mExistingIDComboBox_2", page2);
    mFileIDComboBox_2 = Combo("mFileIDComboBox_2", page2);
    mMergeCheckBox_2 = Check("mMergeCheckBox_2", tr("Merge data with existing datasets (by name)"), true, page2);
    mOverlapDataCheckBox_2 = Check("mOverlapDataCheckBox_2", tr("New data takes precedence"), true, page2);
    form2->addRow(tr("Existing geography:"), existingGeographyComboBox_2);
    form2->addRow(tr("ID field in existing geography:"), mExistingIDComboBox_2);
    form2->addRow(tr("ID field in imported file:"), mFileIDComboBox_2);
    form2->addRow(mMergeCheckBox_2);
    auto* indented2 = new QHBoxLayout;
    indented2->addSpacing(20);
    indented2->addWidget(mOverlapDataCheckBox_2);
    form2->addRow(indented2);
    // The order of the pages has to match the values of Method, because the method is used
    // directly as the page number.
    for (QWidget* page : { page0, page1, page2 })
        geographyStack->addWidget(page);

    auto* typeLayout = new QFormLayout(importType);
    typeLayout->addRow(tr("Import method:"), importMethodComboBox);
    typeLayout->addRow(geographyStack);

    QWidget* timeOptions = BuildTimeOptions();

    mMissingValueCheckBox = Check("mMissingValueCheckBox", tr("Missing value code:"), false, this);
    mMissingValueLineEdit = new QLineEdit(QStringLiteral("-9999"), this);
    mMissingValueLineEdit->setObjectName(QStringLiteral("mMissingValueLineEdit"));
    // Matches the unchecked box beside it; from then on on_mMissingValueCheckBox_toggled keeps the
    // two in step.
    mMissingValueLineEdit->setEnabled(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(tr("Filename:"), this));
    fileRow->addWidget(filenameLineEdit, 1);
    fileRow->addWidget(filenameButton);
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(featureClassLabel);
    classRow->addWidget(featureClassCombo, 1);
    auto* missingRow = new QHBoxLayout;
    missingRow->addWidget(mMissingValueCheckBox);
    missingRow->addWidget(mMissingValueLineEdit);
    missingRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(classRow);
    layout->addWidget(showAdvancedCheckBox);
    layout->addWidget(importType);
    layout->addWidget(timeOptions);
    layout->addLayout(missingRow);
    layout->addStretch();
    const DialogButtonRow buttons(layout);
    OKButton = buttons.ok;
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Connected by hand because accept and reject do not have names that connectSlotsByName would
    // match.
    connect(OKButton, &QPushButton::clicked, this, &ImportFileDlg::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &ImportFileDlg::reject);

    // Tab walks the form from the file name and Browse down, then OK, Cancel and Help.
    setTabOrder(filenameLineEdit, filenameButton);
    setTabOrder(OKButton, buttons.cancel);
    setTabOrder(buttons.cancel, buttons.help);
}

// Sees the key before the line edit does. Returning true ends its journey there, so the dialog
// does not press its default button, which would start an import while the user only meant to open
// a file.
bool ImportFileDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Return on a new path opens it and stays in the dialog; on the open file's path it goes on to OK.
    if (watched == filenameLineEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && TypedPathIsNew()) {
            OpenTypedPath();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Compares the text and not the file it leads to: with "D:/data/roads.shp" open, typing
// "roads.shp" counts as new and opens the file again. Spaces around the text are ignored, and an
// empty field is never new.
bool ImportFileDlg::TypedPathIsNew() const
{
    const QString typed = filenameLineEdit->text().trimmed();
    return !typed.isEmpty() && typed != mFileName;
}

// Resolves the typed text to a path, shows that path in the field and opens it. With "D:/data" as
// the last folder, "roads.shp" becomes "D:/data/roads.shp"; an absolute path is left alone.
void ImportFileDlg::OpenTypedPath()
{
    if (!TypedPathIsNew())
        return;
    // A bare name is looked for where the browse dialogs start.
    QString path = filenameLineEdit->text().trimmed();
    if (QFileInfo(path).isRelative() && !mLastFolder.isEmpty())
        path = QDir(mLastFolder).filePath(path);
    filenameLineEdit->setText(path);
    // Set before the open, since a warning during it takes the focus from the field and so brings
    // editingFinished. It holds the resolved path because that is what the field now shows.
    mTriedTypedPath = path;
    // A path that does not exist leaves the folder alone, so a typing error does not move the
    // place where browsing starts. It still goes to CreateImporter, which tells the user.
    if (QFileInfo::exists(path))
        mLastFolder = QFileInfo(path).absolutePath();
    CreateImporter(path);
}

QWidget* ImportFileDlg::BuildTimeOptions()
{
    auto* group = new QGroupBox(tr("Time options"), this);
    group->setObjectName(QStringLiteral("fileTypeButtonGroup"));
    timeModeComboBox = Combo("timeModeComboBox", group);
    // Entered in the order of TimeMode. The Static entry is missing here because
    // SetExistingGeography adds it only for a static geography.
    timeModeComboBox->addItem(tr("Time slice"));
    timeModeComboBox->addItem(tr("Time series"));
    timeFormatComboBox = Combo("timeFormatComboBox", group);
    timeStack = new QStackedWidget(group);
    timeStack->setObjectName(QStringLiteral("timeStack"));

    auto* page0 = new QWidget(timeStack);
    timeStampTitle = new QLabel(tr("Geography time stamp:"), page0);
    timeStampTitle->setObjectName(QStringLiteral("timeStampTitle"));
    geographyStampLabel = new QLabel(page0);
    geographyStampLabel->setObjectName(QStringLiteral("geographyStampLabel"));
    // Shows the stamp's text literally, where the default setting would look for markup in it.
    geographyStampLabel->setTextFormat(Qt::PlainText);
    geographyTimeStampButton = Button("geographyTimeStampButton", tr("Set"), page0);
    datasetTimeStampButton = Button("datasetTimeStampButton", tr("Specify dataset time stamps"), page0);
    auto* stampRow = new QHBoxLayout;
    stampRow->addWidget(timeStampTitle);
    stampRow->addWidget(geographyStampLabel, 1);
    stampRow->addWidget(geographyTimeStampButton);
    auto* layout0 = new QVBoxLayout(page0);
    layout0->addLayout(stampRow);
    layout0->addWidget(datasetTimeStampButton, 0, Qt::AlignLeft);
    layout0->addStretch();

    auto* page1 = new QWidget(timeStack);
    objectIdCombo = Combo("objectIdCombo", page1);
    startDateFieldCombo = Combo("startDateFieldCombo", page1);
    startTimeFieldCombo = Combo("startTimeFieldCombo", page1);
    // Start inclusive and end exclusive is the starting choice, so that of two rows where one ends
    // at the moment the other starts, only the second holds that moment.
    inclusiveStartCheckBox = Check("inclusiveStartCheckBox", tr("Inclusive"), true, page1);
    endDateFieldCombo = Combo("endDateFieldCombo", page1);
    endTimeFieldCombo = Combo("endTimeFieldCombo", page1);
    inclusiveEndCheckBox = Check("inclusiveEndCheckBox", tr("Inclusive"), false, page1);
    auto* form1 = new QFormLayout(page1);
    form1->addRow(tr("Object id field:"), objectIdCombo);
    form1->addRow(tr("Start date field:"), startDateFieldCombo);
    form1->addRow(tr("Start time field:"), startTimeFieldCombo);
    form1->addRow(inclusiveStartCheckBox);
    form1->addRow(tr("End date field:"), endDateFieldCombo);
    form1->addRow(tr("End time field:"), endTimeFieldCombo);
    form1->addRow(inclusiveEndCheckBox);

    // Pages in the order of TimeMode: the stamp for a slice, the field lists for a series, and an
    // empty page for static data, which needs neither.
    timeStack->addWidget(page0);
    timeStack->addWidget(page1);
    timeStack->addWidget(new QWidget(timeStack));

    auto* form = new QFormLayout(group);
    form->addRow(tr("Time format:"), timeModeComboBox);
    form->addRow(tr("Time representation:"), timeFormatComboBox);
    form->addRow(timeStack);
    return group;
}

void ImportFileDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/import/Import_Shapefile_GDB.htm", this);
}

// A geodatabase is a folder, so it is picked with a folder dialog; other sources go through the
// replaceable file chooser. A canceled choice comes back as an empty path and changes nothing.
void ImportFileDlg::on_filenameButton_clicked()
{
    QString path;
    if (mOptions & geodatabaseMode) {
        OpenSaveGeodatabaseDlg folders(mLastFolder, true, this);
        if (folders.exec() == QDialog::Accepted)
            path = folders.GetPath();
    } else
        path = ProgramServices::fileChooser(tr("Choose a file to open"), mLastFolder, ImporterRegistry::FileFilter(),
                                            false);
    if (path.isEmpty())
        return;
    // This is the folder that holds the choice, also for a geodatabase: "D:/data/city.gdb" gives
    // "D:/data", so the next browse starts beside it and not inside it.
    mLastFolder = QFileInfo(path).absolutePath();
    CreateImporter(path);
}

// Used for messages that can carry file, field or class names.
void ImportFileDlg::Warn(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    // Without this the box guesses the format from the text, and a name with angle brackets in it
    // could be taken for markup and vanish.
    box.setTextFormat(Qt::PlainText);
    // A box narrower than its title has it cut short in the title bar: the box sizes itself to the
    // least width of its layout, which this row widens.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(title), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

// Opens a file in two stages. Refusals up to the reset of mImporter leave the open file and its
// choices untouched; after it the earlier file is gone, so a failure has to end in ShowEmptyState.
// On success the form is refilled and, for a geodatabase, the first feature class is selected.
void ImportFileDlg::CreateImporter(const QString& path)
{
    if (path.isNull())
        return;
    // Opening a file changes nothing in the project; a refusal goes to the log all the same.
    const QuietLog quiet;
    // The log names the file being opened; a refusal before the open leaves the open file in place,
    // and the refused path may be opened again once it is there.
    const QString openFile = mFileName;
    // Assigned early because LogFailure takes the file's name from this member; each early return
    // must put the old name back after logging.
    mFileName = path;
    if (!QFileInfo::exists(path)) {
        LogFailure(tr("Import of %1 canceled"), tr("Couldn't open file"));
        mFileName = openFile;
        QMessageBox::warning(this, applicationName, tr("Couldn't open file"));
        return;
    }
    if ((mOptions & geodatabaseMode) && !path.endsWith(QLatin1String(".gdb"), Qt::CaseInsensitive)) {
        LogFailure(tr("Import of %1 canceled"), tr("The selected directory is not a valid geodatabase folder"));
        mFileName = openFile;
        QMessageBox::warning(this, applicationName, tr("The selected directory is not a valid geodatabase folder"));
        return;
    }
    // Lets go of the earlier importer before the new one is made. Assignment alone would keep the
    // old one alive while the factory runs, which matters when the same file is opened again.
    mImporter.reset();
    mImporter = importerFactory(path);
    QString message;
    bool opened = false;
    if (!mImporter) {
        message = tr("Files of this kind can't be imported in this version.");
    } else {
        WaitCursor busy;
        // IsValid is asked only after a successful Open. The block around this ends the wait
        // cursor before a message box can appear.
        opened = mImporter->Open(message) && mImporter->IsValid();
    }
    // Feature classes left out of the list are named with the reason, whether or not others remain.
    const QString refused = mImporter ? mImporter->GetRefusedFeatureClasses() : QString();
    if (!opened) {
        // Puts a blank line between the importer's message and the list of refused classes when
        // there are both, and shows the list alone otherwise.
        if (!refused.isEmpty())
            message += (message.isEmpty() ? QString() : QStringLiteral("\n\n")) + refused;
        LogFailure(tr("Import of %1 canceled"), message);
        // With no message there is no box, but the refusal has been logged and the form is still
        // emptied.
        if (!message.isEmpty())
            Warn(tr("Import canceled"), message);
        ShowEmptyState();
        return;
    }
    if (!refused.isEmpty()) {
        LogFailure(tr("Opening %1"), refused);
        Warn(tr("Import warning"), refused);
    }
    ProposeGeographyName(QFileInfo(path).completeBaseName());
    UpdateImportChoices();
    filenameLineEdit->setText(path);
    // Has to be set before ResetDatasetGroups, which makes no groups while no file is open. The
    // call inside UpdateImportChoices came too early for the first file, so the groups are built
    // again here.
    mFileOpen = true;
    ResetDatasetGroups();
    UpdateOkButton();
    if (mImporter->HasFeatureClasses()) {
        // The list shows each class without its leading backslash but keeps the full name as item
        // data, because SelectFeatureClass is given the name as the importer reported it.
        featureClassCombo->clear();
        for (const QString& featureClass : mImporter->GetFeatureClasses()) {
            QString shown = featureClass;
            if (shown.startsWith(QLatin1Char('\\')))
                shown.remove(0, 1);
            featureClassCombo->addItem(shown, featureClass);
        }
        featureClassCombo->setCurrentIndex(0);
        // Called directly, as setting the index does not emit activated. Selecting the class runs
        // UpdateImportChoices again, now with the columns of that class.
        on_featureClassCombo_activated(0);
    }
}

// Makes the chosen class the source of columns and refills the form from it. Choices made for the
// class before it, such as coordinate fields and dataset groups, are replaced.
void ImportFileDlg::on_featureClassCombo_activated(int position)
{
    Require(mImporter && mImporter->HasFeatureClasses(), "geodatabase importer", __LINE__);
    const QString featureClass = featureClassCombo->itemData(position).toString();
    // A class that became unreadable since the geodatabase was opened ends like a failed open.
    bool selected = false;
    {
        WaitCursor busy;
        selected = mImporter->SelectFeatureClass(featureClass);
    }
    if (!selected) {
        Warn(tr("Import canceled"),
             tr("The feature class %1 couldn't be read").arg(featureClassCombo->itemText(position)));
        ShowEmptyState();
        return;
    }
    UpdateImportChoices();
    // For example, the class "\roads" in "city.gdb" proposes "city (roads)".
    ProposeGeographyName(QStringLiteral("%1 (%2)").arg(QFileInfo(mFileName).completeBaseName(),
                                                       QString(featureClass).remove(QLatin1Char('\\'))));
    mFileOpen = true;
    UpdateOkButton();
}

// Returns the name itself when it is free, which is how RunImport tests for a duplicate. Without a
// controller there is nothing to ask, and each name counts as free.
QString ImportFileDlg::FreeGeographyName(const QString& name)
{
    ControllerBase* controller = InstalledController();
    return controller ? controller->GetUniqueGeographyName(name) : name;
}

// Example: the user enters "Mine" and opens a file, which proposes "roads" and remembers "Mine".
// Opening a second file finds the earlier proposal in the field, so "Mine" stays remembered and
// comes back if that file is refused.
void ImportFileDlg::ProposeGeographyName(const QString& name)
{
    // A name of the user's own, not one proposed from an earlier file, is what a refusal restores.
    if (geographyNameLineEdit->text() != mProposedName)
        mNameBeforeProposal = geographyNameLineEdit->text();
    mProposedName = FreeGeographyName(name);
    geographyNameLineEdit->setText(mProposedName);
}

// Brings the form back to having no file after an open that failed once the earlier importer was
// gone. It must leave mImporter null and mFileOpen false together, since other methods take either
// as the sign that nothing can be imported.
void ImportFileDlg::ShowEmptyState()
{
    mImporter.reset();
    // The name proposed from the file that is no longer open gives way to the user's own.
    if (geographyNameLineEdit->text() == mProposedName)
        geographyNameLineEdit->setText(mNameBeforeProposal);
    mProposedName.clear();
    mNameBeforeProposal.clear();
    // No file is open: the refused one is not held against the next path the user types.
    mFileName.clear();
    filenameLineEdit->clear();
    featureClassCombo->clear();
    // Only a new geography is left to choose, because which geographies suit a merge depends on a
    // file. The next successful open restores the other methods.
    importMethodComboBox->clear();
    importMethodComboBox->addItem(tr("Create new geography"), NewGeography);
    geographyStack->setCurrentIndex(0);
    newXDatasetComboBox->clear();
    newYDatasetComboBox->clear();
    mFileOpen = false;
    mDatasetGroups.clear();
    datasetTimeStampButton->setEnabled(false);
    OKButton->setEnabled(false);
}

// Fills two lists from the same map. The first takes only geographies of the given type, because
// merging geometry needs objects of the same kind; the second takes those of other types too,
// because merging as data adds no objects. Entries that are null or have no data source are in
// neither. The map key is kept as item data, and SetExistingGeography looks the geography up by
// it.
void ImportFileDlg::UpdateExistingGeographies(int geometryType)
{
    existingGeographyComboBox->clear();
    existingGeographyComboBox_2->clear();
    for (auto entry = mGeographies.cbegin(); entry != mGeographies.cend(); ++entry) {
        MGeoVectorData* geography = entry.value();
        if (!geography || !geography->GetVectorDataSource())
            continue;
        existingGeographyComboBox_2->addItem(geography->GetName(), entry.key());
        const Kestrels* store = geography->GetKestrels();
        if (store && int(store->GetGeographyType()) == geometryType)
            existingGeographyComboBox->addItem(geography->GetName(), entry.key());
    }
}

// Rebuilds what depends on the importer's current columns, so it runs after a file is opened and
// again after a feature class is selected. The geography lists come first, since the methods
// offered depend on whether they hold anything.
void ImportFileDlg::UpdateImportChoices()
{
    UpdateExistingGeographies(mImporter->GetGeographyType());
    mHasGeometry = mImporter->HasGeometry();
    importMethodComboBox->clear();
    if (mHasGeometry) {
        importMethodComboBox->addItem(tr("Create new geography"), NewGeography);
        if (existingGeographyComboBox->count() > 0)
            importMethodComboBox->addItem(tr("Merge with existing geography"), MergeGeometry);
    } else {
        importMethodComboBox->addItem(tr("Create new point geography"), NewGeography);
        if (existingGeographyComboBox->count() > 0)
            importMethodComboBox->addItem(tr("Merge as point geography"), MergeGeometry);
        if (existingGeographyComboBox_2->count() > 0)
            importMethodComboBox->addItem(tr("Merge as data"), MergeData);
    }
    importMethodComboBox->setCurrentIndex(0);
    geographyStack->setCurrentIndex(0);
    // The method has just been set back to a new geography, so only the time mode can still call
    // for the advanced options.
    showAdvancedCheckBox->setEnabled(timeModeComboBox->currentIndex() != 0);
    for (QWidget* widget : mXYWidgets)
        widget->setVisible(!mHasGeometry);

    // These lists get the same columns in the same order, so a position means the same column in
    // each of them. The slots that copy a position from one ID list to another depend on it.
    const QList<QComboBox*> columnLists = { newXDatasetComboBox,      newYDatasetComboBox, existingXDatasetComboBox,
                                            existingYDatasetComboBox, objectIdCombo,       mFileIDComboBox,
                                            mFileIDComboBox_2,        startDateFieldCombo, startTimeFieldCombo,
                                            endDateFieldCombo,        endTimeFieldCombo };
    for (QComboBox* list : columnLists)
        list->clear();
    const QStringList names = mImporter->GetDatasetNames();
    const QVector<int> columns = mImporter->GetColumnIndices();
    // Stops at the shorter of the two lists, so a name without a column index is left out. The
    // item data is the importer's column index, which can differ from the position.
    for (int i = 0; i < names.size() && i < columns.size(); ++i)
        for (QComboBox* list : columnLists)
            list->addItem(names[i], columns[i]);

    ResetDatasetGroups();
    datasetTimeStampButton->setEnabled(!names.isEmpty());
    newXDatasetComboBox->setCurrentIndex(0);
    existingXDatasetComboBox->setCurrentIndex(0);
    // The first two columns are a fallback for the coordinates; SelectCoordinatePair overrides
    // them only when it finds a matching pair.
    if (names.size() > 1) {
        newYDatasetComboBox->setCurrentIndex(1);
        existingYDatasetComboBox->setCurrentIndex(1);
        SelectCoordinatePair();
    } else {
        // A series needs its ids and times in different fields, which one column cannot give.
        // Without any columns this branch runs as well, and selecting position 0 in an empty list
        // does nothing.
        if (timeModeComboBox->count() > 1)
            timeModeComboBox->removeItem(TimeSeriesMode);
        timeStack->setCurrentIndex(0);
        newYDatasetComboBox->setCurrentIndex(0);
        existingYDatasetComboBox->setCurrentIndex(0);
    }
    UpdateInclusiveChecks();
}

// With the columns ID, XCOORD and YCOORD it selects positions 1 and 2 on both pages. If no pair is
// found, the selections made before stay. It must run after the lists are filled, since it uses
// positions in the importer's name list as positions in the combo boxes.
void ImportFileDlg::SelectCoordinatePair()
{
    // The first X name, in code-unit order, whose partner with the X turned into a Y is a column.
    QMap<QString, int> xNames;
    QMap<QString, int> yNames;
    const QStringList names = mImporter->GetDatasetNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        // The maps keep the names sorted for the search below. Should a name occur twice, the
        // later column replaces the earlier one.
        if (name.startsWith(QLatin1Char('X'), Qt::CaseInsensitive))
            xNames.insert(name, i);
        else if (name.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive))
            yNames.insert(name, i);
    }
    for (auto x = xNames.cbegin(); x != xNames.cend(); ++x) {
        QString partner = x.key();
        // Only the first letter changes, and it keeps its case: "Xcoord" looks for "Ycoord" and
        // does not find "YCOORD". The name begins with an X in either case, so it has a first
        // character.
        partner[0] = partner[0] == QLatin1Char('X') ? QLatin1Char('Y') : QLatin1Char('y');
        if (!yNames.contains(partner))
            continue;
        newXDatasetComboBox->setCurrentIndex(x.value());
        existingXDatasetComboBox->setCurrentIndex(x.value());
        newYDatasetComboBox->setCurrentIndex(yNames.value(partner));
        existingYDatasetComboBox->setCurrentIndex(yNames.value(partner));
        return;
    }
}

// Applies a method to the whole form. The page has to be switched first: the handlers for an
// existing geography end in SetExistingGeography, which insists that the page for new geographies
// is not the one showing.
void ImportFileDlg::on_importMethodComboBox_activated(int position)
{
    const int method = importMethodComboBox->itemData(position).toInt();
    geographyStack->setCurrentIndex(method);
    showAdvancedCheckBox->setEnabled(method != NewGeography || timeModeComboBox->currentIndex() != 0);
    if (method == MergeGeometry)
        on_existingGeographyComboBox_activated(existingGeographyComboBox->currentIndex());
    else if (method == MergeData)
        on_existingGeographyComboBox_2_activated(existingGeographyComboBox_2->currentIndex());
    else
        ResetTimeOptionsForNewGeography();
    // When merging, the ids come from the file ID list on the merge page, so this one is locked.
    // Its selection still follows that list.
    objectIdCombo->setEnabled(method == NewGeography);
    timeStampTitle->setText(method == MergeData ? tr("Data time stamp:") : tr("Geography time stamp:"));
}

void ImportFileDlg::on_existingGeographyComboBox_activated(int position)
{
    ChooseExistingGeography(existingGeographyComboBox, existingGeographyComboBox_2, position);
}

void ImportFileDlg::on_existingGeographyComboBox_2_activated(int position)
{
    ChooseExistingGeography(existingGeographyComboBox_2, existingGeographyComboBox, position);
}

// Keeps both merge pages on the same geography, so that changing the method does not change the
// target. The other list may lack it, for example when its type differs from the file's, and then
// keeps its own selection. A position of -1, from an empty list, changes nothing.
void ImportFileDlg::ChooseExistingGeography(QComboBox* chosen, QComboBox* other, int position)
{
    if (position < 0)
        return;
    const int id = chosen->itemData(position).toInt();
    SelectData(other, id);
    SetExistingGeography(id);
}

// Makes the geography the target that RunImport merges into and fits the time options to it: a
// static one forces the Static mode and locks it, another takes that mode away and lends its time
// bounds as the stamp.
void ImportFileDlg::SetExistingGeography(int id)
{
    mGeoData = mGeographies.value(id, nullptr);
    Require(mGeoData, "mGeoData", __LINE__);
    mExistingIDComboBox->clear();
    mExistingIDComboBox_2->clear();
    MVectorDataSource* source = mGeoData->GetVectorDataSource();
    // Both pages get the same datasets, so either list can tell whether the geography has ID
    // fields at all.
    for (DataId dataset : source->GetDatasetIds()) {
        mExistingIDComboBox->addItem(source->GetDisplayName(dataset), int(dataset));
        mExistingIDComboBox_2->addItem(source->GetDisplayName(dataset), int(dataset));
    }
    const bool methodNotFirst = importMethodComboBox->currentIndex() != 0;
    // Static data has no time, so the plain number format stands in and the user can choose
    // neither mode nor format.
    if (mGeoData->IsStatic()) {
        if (timeModeComboBox->count() < 3)
            timeModeComboBox->addItem(tr("Static"));
        timeModeComboBox->setCurrentIndex(StaticMode);
        timeFormatComboBox->setEnabled(false);
        SelectData(timeFormatComboBox, PlainNumber);
        ApplyTimeFormat(PlainNumber);
        showAdvancedCheckBox->setEnabled(methodNotFirst);
        UpdateOkButton();
        timeStack->setCurrentIndex(StaticMode);
        timeModeComboBox->setEnabled(false);
    } else {
        // The selection moves off Static before the entry is removed below, so that the combo box
        // does not pick a replacement itself while the page still shows the static one.
        if (timeModeComboBox->currentIndex() == StaticMode) {
            timeModeComboBox->setCurrentIndex(TimeSlice);
            timeFormatComboBox->setEnabled(true);
            showAdvancedCheckBox->setEnabled(methodNotFirst);
            UpdateOkButton();
            timeStack->setCurrentIndex(0);
        }
        if (timeModeComboBox->count() > 2)
            timeModeComboBox->removeItem(StaticMode);
        timeModeComboBox->setEnabled(true);
    }
    Require(geographyStack->currentIndex() != 0, "Unknown geography", __LINE__);
    // RestrictTimeFormats can change mTimeFormat directly, without touching the date and time
    // lists. The old value tells whether ApplyTimeFormat has to run afterwards to bring them in
    // line.
    const int previousFormat = mTimeFormat;
    RestrictTimeFormats(mGeoData->GetTheTimeFormat());
    mGeographyTimeStamp = mGeoData->GetTimeBounds();
    ShowGeographyStamp();
    ResetDatasetGroups();
    if (mTimeFormat != previousFormat) {
        // The stamp of the geography stays; only the lists that depend on the format follow.
        const int changedTo = mTimeFormat;
        mTimeFormat = previousFormat;
        SelectData(timeFormatComboBox, changedTo);
        ApplyTimeFormat(changedTo);
    }
}

// Dates can be merged with dates and times, but other formats only with their own kind. A
// geography in times or plain numbers therefore imposes its format. One in dates keeps the current
// format if that has dates too: with dates chosen, a geography in dates and times leaves them
// chosen, while a current format of times gives way to the geography's.
void ImportFileDlg::RestrictTimeFormats(int geographyFormat)
{
    timeFormatComboBox->clear();
    if (geographyFormat == TimeOfDay || geographyFormat == PlainNumber) {
        for (const auto& format : { std::make_pair(0, "Dates"), std::make_pair(1, "Times"),
                                    std::make_pair(2, "Dates and times"), std::make_pair(3, "Arbitrary (unitless)") })
            timeFormatComboBox->addItem(tr(format.second), format.first);
        mTimeFormat = geographyFormat;
    } else {
        timeFormatComboBox->addItem(tr("Dates"), DateOnly);
        timeFormatComboBox->addItem(tr("Dates and times"), DateAndTime);
        if (mTimeFormat != DateOnly && mTimeFormat != DateAndTime)
            mTimeFormat = geographyFormat;
    }
    SelectData(timeFormatComboBox, mTimeFormat);
    // The user has a real choice only between the two date formats, so the list is locked for the
    // others although it shows all four.
    timeFormatComboBox->setEnabled(!Static() && (mTimeFormat == DateOnly || mTimeFormat == DateAndTime));
}

// Undoes what an existing geography restricted: the Static entry goes, a removed Time series entry
// returns, and all the formats are offered. A slice or series stays chosen; a Static or missing
// selection becomes a slice. The current format itself does not change.
void ImportFileDlg::ResetTimeOptionsForNewGeography()
{
    const int position = timeModeComboBox->currentIndex();
    timeModeComboBox->clear();
    timeModeComboBox->addItem(tr("Time slice"));
    timeModeComboBox->addItem(tr("Time series"));
    timeModeComboBox->setCurrentIndex(position >= 0 && position < 2 ? position : 0);
    timeModeComboBox->setEnabled(true);
    timeStack->setCurrentIndex(timeModeComboBox->currentIndex());
    timeFormatComboBox->setEnabled(true);
    timeFormatComboBox->clear();
    for (const auto& format : { std::make_pair(0, "Dates"), std::make_pair(1, "Times"),
                                std::make_pair(2, "Dates and times"), std::make_pair(3, "Arbitrary (unitless)") })
        timeFormatComboBox->addItem(tr(format.second), format.first);
    SelectData(timeFormatComboBox, mTimeFormat);
}

// Passes the position on, which works because both lists hold the same columns. The ID field thus
// stays chosen when the user moves between creating and merging.
void ImportFileDlg::on_mFileIDComboBox_activated(int position) { objectIdCombo->setCurrentIndex(position); }

void ImportFileDlg::on_mFileIDComboBox_2_activated(int position) { objectIdCombo->setCurrentIndex(position); }

void ImportFileDlg::on_objectIdCombo_activated(int position)
{
    mFileIDComboBox->setCurrentIndex(position);
    mFileIDComboBox_2->setCurrentIndex(position);
}

// The dependent box is cleared as well as disabled, because RunImport reads its check mark without
// asking whether it is enabled. Turning merging on again leaves it cleared.
void ImportFileDlg::on_mMergeCheckBox_toggled(bool on)
{
    mOverlapDataCheckBox->setEnabled(on);
    if (!on)
        mOverlapDataCheckBox->setChecked(false);
}

void ImportFileDlg::on_mMergeCheckBox_2_toggled(bool on)
{
    mOverlapDataCheckBox_2->setEnabled(on);
    if (!on)
        mOverlapDataCheckBox_2->setChecked(false);
}

void ImportFileDlg::on_mMissingValueCheckBox_toggled(bool on) { mMissingValueLineEdit->setEnabled(on); }

// Only hides the boxes. Their check marks keep their values and still count in the import while
// they are out of sight.
void ImportFileDlg::on_showAdvancedCheckBox_toggled(bool on)
{
    for (QWidget* widget : std::initializer_list<QWidget*> {
             mOverlapObjectsCheckBox, mMergeCheckBox, mOverlapDataCheckBox, mMergeCheckBox_2, mOverlapDataCheckBox_2,
             inclusiveStartCheckBox, inclusiveEndCheckBox })
        widget->setVisible(on);
}

// The position serves directly as the mode and as the page. The advanced options become available
// for a series because the inclusive boxes belong to it.
void ImportFileDlg::on_timeModeComboBox_activated(int position)
{
    timeStack->setCurrentIndex(position);
    timeFormatComboBox->setEnabled(position != StaticMode);
    if (position == StaticMode) {
        SelectData(timeFormatComboBox, PlainNumber);
        ApplyTimeFormat(PlainNumber);
    }
    showAdvancedCheckBox->setEnabled(importMethodComboBox->currentIndex() != 0 || position == TimeSeriesMode);
    UpdateOkButton();
}

void ImportFileDlg::on_timeFormatComboBox_activated(int position)
{
    ApplyTimeFormat(timeFormatComboBox->itemData(position).toInt());
}

// The one place that changes the format together with what depends on it. The stamp is converted
// first, while mTimeFormat still holds the old format; only then can the new one be stored, shown
// and used for the dataset groups. Groups the user arranged before are lost.
void ImportFileDlg::ApplyTimeFormat(int format)
{
    mGeographyTimeStamp = ImportTimeFormat::Convert(mGeographyTimeStamp, mTimeFormat, format);
    mTimeFormat = format;
    SelectData(timeFormatComboBox, format);
    ShowGeographyStamp();
    startDateFieldCombo->setEnabled(format == DateOnly || format == DateAndTime);
    endDateFieldCombo->setEnabled(format == DateOnly || format == DateAndTime);
    // Plain numbers are read from the time fields too, so these stay enabled for each format but
    // dates alone.
    startTimeFieldCombo->setEnabled(format != DateOnly);
    endTimeFieldCombo->setEnabled(format != DateOnly);
    ResetDatasetGroups();
    UpdateInclusiveChecks();
}

void ImportFileDlg::ShowGeographyStamp()
{
    geographyStampLabel->setText(ImportTimeFormat::Text(mGeographyTimeStamp, mTimeFormat));
}

// A new stamp for the geography is given to each dataset, which replaces stamps and groups set for
// single datasets before. Canceling keeps them.
void ImportFileDlg::on_geographyTimeStampButton_clicked()
{
    TimeStampDlg dialog(TimeFormat(mTimeFormat), tr("Specify a time stamp"), mGeographyTimeStamp);
    if (dialog.exec() != QDialog::Accepted)
        return;
    mGeographyTimeStamp = dialog.mTimeStamp;
    ShowGeographyStamp();
    ResetDatasetGroups();
}

// The dialog works on its own copy of the groups, so canceling leaves mDatasetGroups as it was.
// ResetDatasetGroups must not be called after accepting, as it would throw the user's groups away.
void ImportFileDlg::on_datasetTimeStampButton_clicked()
{
    GroupDatasetsDlg dialog;
    dialog.SetDatasetGroups(mDatasetGroups, TimeFormat(mTimeFormat));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<DatasetGroup> groups = dialog.GetDatasetGroups();
    ErrorReporting::RunCommand(tr("importing the file"), [&] {
        // Both checks come before the assignment, so groups that fail them do not replace the
        // earlier ones. They also guard the access to the first field below.
        Require(!groups.isEmpty(), "mDatasetGroups.size()", __LINE__);
        Require(!groups.front().fields.isEmpty(), "mDatasetGroups[0].second.size()", __LINE__);
        mDatasetGroups = groups;
        TimeStamp hull;
        bool alike = true;
        const TimeStamp first = groups.front().fields.front().stamp;
        for (const DatasetGroup& group : groups)
            for (const ImportField& field : group.fields) {
                // The stamps are combined into one for the geography and at the same time compared
                // with the first. If they are all equal the label shows that stamp; if one dataset
                // has 2000 and another 2005 it says that there are several.
                hull = hull + field.stamp;
                alike = alike && field.stamp == first;
            }
        mGeographyTimeStamp = hull;
        geographyStampLabel->setText(alike ? ImportTimeFormat::Text(first, mTimeFormat) : tr("(multiple time stamps)"));
    });
}

// Puts each column in a group of its own, under its own name and with the geography's stamp: POP
// and AREA give two groups of one field each. It has to follow a change of file, class, stamp or
// format, because the groups hold copies of these. With no open file the list stays empty.
void ImportFileDlg::ResetDatasetGroups()
{
    mDatasetGroups.clear();
    if (!mFileOpen || !mImporter)
        return;
    const QStringList names = mImporter->GetDatasetNames();
    const QVector<int> columns = mImporter->GetColumnIndices();
    const QVector<int> types = mImporter->GetDataTypes();
    for (int i = 0; i < names.size() && i < columns.size() && i < types.size(); ++i)
        mDatasetGroups.append(
            DatasetGroup { names[i], { ImportField { names[i], columns[i], types[i], mGeographyTimeStamp } } });
}

void ImportFileDlg::on_startDateFieldCombo_activated(int) { UpdateInclusiveChecks(); }

void ImportFileDlg::on_startTimeFieldCombo_activated(int) { UpdateInclusiveChecks(); }

void ImportFileDlg::on_endDateFieldCombo_activated(int) { UpdateInclusiveChecks(); }

void ImportFileDlg::on_endTimeFieldCombo_activated(int) { UpdateInclusiveChecks(); }

void ImportFileDlg::on_inclusiveEndCheckBox_toggled(bool) {}

// Decides whether start and end are read from the same fields, looking only at the fields the
// format uses. If they are, each row is an instant t: from t to t with the end excluded would hold
// nothing, so both ends are included and locked. Otherwise the start is included, the end is not,
// and the user may change both. Each call resets choices made by hand.
void ImportFileDlg::UpdateInclusiveChecks()
{
    const bool sameDate = startDateFieldCombo->currentIndex() == endDateFieldCombo->currentIndex();
    const bool sameTime = startTimeFieldCombo->currentIndex() == endTimeFieldCombo->currentIndex();
    bool same = sameDate;
    if (mTimeFormat == TimeOfDay || mTimeFormat == PlainNumber)
        same = sameTime;
    else if (mTimeFormat == DateAndTime)
        same = sameDate && sameTime;
    inclusiveStartCheckBox->setEnabled(!same);
    inclusiveEndCheckBox->setEnabled(!same);
    inclusiveStartCheckBox->setChecked(true);
    inclusiveEndCheckBox->setChecked(same);
}

// Enables OK only when the lists the current page needs have entries: coordinates unless the file
// has geometry, and for a merge an ID field on both sides. A series needs an object ID column
// besides. What is selected is not checked here; RunImport does that.
void ImportFileDlg::UpdateOkButton()
{
    bool enabled = false;
    switch (geographyStack->currentIndex()) {
    case NewGeography:
        enabled = mHasGeometry || (newXDatasetComboBox->count() > 0 && newYDatasetComboBox->count() > 0);
        break;
    case MergeGeometry:
        enabled = (mHasGeometry || (existingXDatasetComboBox->count() > 0 && existingYDatasetComboBox->count() > 0))
                  && mExistingIDComboBox->count() > 0 && mFileIDComboBox->count() > 0;
        break;
    default: enabled = mExistingIDComboBox_2->count() > 0 && mFileIDComboBox_2->count() > 0; break;
    }
    if (TimeSeries() && objectIdCombo->count() == 0)
        enabled = false;
    OKButton->setEnabled(enabled && mFileOpen);
}

bool ImportFileDlg::Merging() const { return geographyStack->currentIndex() != NewGeography; }

// Reads the position and not a stored value, so it depends on the order of the entries in
// timeModeComboBox.
bool ImportFileDlg::TimeSeries() const { return timeModeComboBox->currentIndex() == TimeSeriesMode; }

bool ImportFileDlg::Static() const { return timeModeComboBox->currentIndex() == StaticMode; }

// The result comes back through a captured flag that starts as false, so a RunImport that is
// refused or does not finish leaves the dialog open with the user's choices still in it.
void ImportFileDlg::accept()
{
    // A failed import leaves the project as it was, its log aside; a done one marks it itself.
    const QuietLog quiet;
    bool imported = false;
    ErrorReporting::RunCommand(tr("importing the file"), [this, &imported] { imported = RunImport(); });
    if (imported)
        QDialog::accept();
}

// A new time slice falls through to mFileIDComboBox_2 although that page is not showing. This
// works because the slots of the three ID lists keep them at one position.
QComboBox* ImportFileDlg::IdFieldCombo() const
{
    if (TimeSeries() && !Merging())
        return objectIdCombo;
    return geographyStack->currentIndex() == MergeGeometry ? mFileIDComboBox : mFileIDComboBox_2;
}

// Catches the untouched form: after a file is opened these lists all stand at the first column, so
// a series would read its ids and its times from the same field.
bool ImportFileDlg::TimeFieldsApartFromIds()
{
    if (!TimeSeries())
        return true;
    // Start and end may share a field (each row an instant); the ids and a time may not.
    QComboBox* ids = IdFieldCombo();
    const bool dates = mTimeFormat == DateOnly || mTimeFormat == DateAndTime;
    const bool times = mTimeFormat != DateOnly;
    // A null entry marks a list that the format does not use, so a leftover selection in a
    // disabled list raises no warning.
    const std::pair<QComboBox*, QString> fields[] = { { dates ? startDateFieldCombo : nullptr, tr("start dates") },
                                                      { times ? startTimeFieldCombo : nullptr, tr("start times") },
                                                      { dates ? endDateFieldCombo : nullptr, tr("end dates") },
                                                      { times ? endTimeFieldCombo : nullptr, tr("end times") } };
    for (const auto& field : fields) {
        // A list without a selection gives -1 and is passed over; otherwise two empty lists would
        // look like a shared field.
        if (!field.first || ItemData(field.first) < 0 || ItemData(field.first) != ItemData(ids))
            continue;
        Warn(tr("Object id field"), tr("The object ids and the %1 are both read from the field %2: choose the field "
                                       "that holds each.")
                                        .arg(field.second, ids->currentText()));
        return false;
    }
    return true;
}

// The text must have a place for the file's name, which is taken from mFileName as it stands at
// the call. Name and reason are escaped first and line breaks turned into tags afterwards, since
// the other order would escape the tags as well. Without a controller nothing is logged.
void ImportFileDlg::LogFailure(const QString& what, const QString& reason)
{
    QString entry = what.arg(mFileName).toHtmlEscaped();
    if (!reason.isEmpty())
        entry += QStringLiteral(": ") + reason.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (ControllerBase* controller = InstalledController())
        controller->AddToLog(entry, true);
}

// Checks the choices, gathers them into ImportOptions and runs the importer. It returns false when
// a check fails, the user declines or the import fails, and accept then keeps the dialog open. The
// checks come before the options are used, so a refusal has not started an import.
bool ImportFileDlg::RunImport()
{
    if (!mImporter || !mFileOpen)
        return false;
    const int page = geographyStack->currentIndex();
    // One list is enough to ask, since the ID lists of both merge pages are filled with the same
    // datasets.
    if (Merging() && mExistingIDComboBox->count() == 0) {
        QMessageBox::warning(
            this, tr("No Id datasets"),
            tr("The geography, %1, contains no \nvalid ID datasets so the data can't be merged with it.")
                .arg(existingGeographyComboBox->currentText()));
        return false;
    }
    if (!TimeFieldsApartFromIds())
        return false;
    const QString name = geographyNameLineEdit->text();
    // The name is free if asking for a unique one returns it unchanged. When merging, the name
    // field is not on the page and no new geography is made, so it is not checked.
    if (!Merging() && FreeGeographyName(name) != name) {
        Warn(tr("Duplicate name"), tr("The chosen name is already used by an existing geography.  Please choose a "
                                      "different name"));
        geographyNameLineEdit->selectAll();
        geographyNameLineEdit->setFocus();
        return false;
    }
    if (Static())
        mGeographyTimeStamp = TimeStamp();

    ImportOptions options;
    options.geographyName = name;
    options.existingGeo = Merging() ? mGeoData : nullptr;
    options.useDatasetGroups = true;
    options.geographyTimeStamp = mGeographyTimeStamp;
    // This is -1 if the file has no columns to choose from.
    options.idColumn = ItemData(IdFieldCombo());
    if (Merging()) {
        Require(mGeoData, "mGeoData", __LINE__);
        QComboBox* idList = page == MergeGeometry ? mExistingIDComboBox : mExistingIDComboBox_2;
        options.existingIdDs = ItemData(idList);
        MVectorDataSource* source = mGeoData->GetVectorDataSource();
        // An ID dataset without valid ids ends the import here, while one that is merely not
        // unique is left to the user below.
        if (!source->IsValid(options.existingIdDs)) {
            QMessageBox::warning(this, tr("Empty id dataset"),
                                 tr("The id dataset from the existing geography (%1) is empty or contains no valid "
                                    "ids. Please choose a different dataset")
                                     .arg(idList->currentText()));
            return false;
        }
        // The question is asked only if the dataset cannot identify the objects uniquely, and an
        // answer other than OK stops the import.
        if (!source->CanBeId(options.existingIdDs)
            && QMessageBox::warning(this, tr("Id dataset"),
                                    tr("The id dataset from the existing geography (%1) does not identify the "
                                       "objects uniquely. Continue?")
                                        .arg(idList->currentText()),
                                    QMessageBox::Ok | QMessageBox::Cancel)
                   != QMessageBox::Ok)
            return false;
    }
    // Merged as data, the rows never add or move objects.
    if (!Static() && !mHasGeometry && page != MergeData) {
        options.xColumn = ItemData(page == NewGeography ? newXDatasetComboBox : existingXDatasetComboBox);
        options.yColumn = ItemData(page == NewGeography ? newYDatasetComboBox : existingYDatasetComboBox);
    }
    // The pages without this box use true; only merging geometry can bring new objects into
    // conflict with existing ones.
    options.newObjectsTakePrecedence = page == MergeGeometry ? mOverlapObjectsCheckBox->isChecked() : true;
    options.mergeByName = page == MergeGeometry ? mMergeCheckBox->isChecked() : mMergeCheckBox_2->isChecked();
    options.newDataTakesPrecedence = page == MergeGeometry ? mOverlapDataCheckBox->isChecked()
                                     : page == MergeData   ? mOverlapDataCheckBox_2->isChecked()
                                                           : true;
    options.useMissingValueCode = mMissingValueCheckBox->isChecked();
    options.missingValueCode = mMissingValueLineEdit->text();
    options.timeFormat = mTimeFormat;
    // Tells whether stamps are read from the file. The column numbers below are filled in for a
    // slice too, from whatever the lists show, so they mean nothing without this flag.
    options.timeStampsFromFields = TimeSeries();
    options.startDateColumn = ItemData(startDateFieldCombo);
    options.startTimeColumn = ItemData(startTimeFieldCombo);
    options.endDateColumn = ItemData(endDateFieldCombo);
    options.endTimeColumn = ItemData(endTimeFieldCombo);
    options.inclusiveStart = inclusiveStartCheckBox->isChecked();
    options.inclusiveEnd = inclusiveEndCheckBox->isChecked();
    options.writeReport = true;
    options.createDefaultWeightSet = false;

    QString error;
    QList<DataId> newDatasets;
    MGeoVectorData* result = nullptr;
    bool imported = false;
    {
        // The progress display lives only in this block, so it is gone before the error box opens.
        VELT_Progress progress("Import", "Importing file...", "Cancel");
        imported = mImporter->Import(options, mDatasetGroups, error, newDatasets, result);
    }
    // The importer's reason is both logged and shown. The open file stays open, so the user can
    // change a choice and press OK again.
    if (!imported) {
        LogFailure(tr("Import of %1 failed"), error);
        Warn(tr("Import error"), error);
    }
    return imported;
}
