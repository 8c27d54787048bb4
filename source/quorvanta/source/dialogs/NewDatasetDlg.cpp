/*
 * Lets the user derive a dataset from a typed formula over the datasets of one geography. Choosing
 * a geography sets the time format and refills the two lists, whose entries are inserted into the
 * formula at the cursor. OK checks the fields, parses the formula into a tree, settles the number
 * of realizations and hands over to the creation step. That step makes the dataset, closes the
 * dialog and only then computes the values, removing the dataset on a cancel or failure. The time
 * format shapes both the function list and the parsing, so a geography must be selected before
 * either is used.
 */
#include "dialogs/NewDatasetDlg.h"

#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "expressions/CalculatedDataset.h"
#include "expressions/MParseNode.h"
#include "expressions/ParseDatasetDefinition.h"
#include "expressions/ProjectDatasetAccess.h"
#include "expressions/ThrottledProgress.h"

#include <ApplicationNames.h>
#include <MDataSource.h>
#include <MGeoData.h>
#include <MRasterDataSource.h>
#include <MVectorDataSource.h>
#include <VELT_Progress.h>
#include <velt_error.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <memory>
#include <new>

namespace {

// Parented to the active window rather than the dialog, because some warnings appear after the
// dialog has closed.
void Warn(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

// The label is made without a parent; it gets one, and with it an owner, when its layout becomes
// part of the dialog.
QLabel* Label(const char* name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The time arguments of the aggregate templates for each time format.
QString TimeArguments(int timeFormat)
{
    // An unknown format gives an empty string, which FillFunctionList takes as a sign to leave out
    // the variants with time arguments.
    switch (timeFormat) {
    case 0: return QStringLiteral("y, m, d");
    case 1: return QStringLiteral("h, m, s");
    case 2: return QStringLiteral("y, m, d, h, m, s");
    case 3: return QStringLiteral("t");
    default: return QString();
    }
}

QString MemoryFailureText()
{
    return applicationName
           + QStringLiteral(" encountered an insufficient memory condition creating the dataset.  We apologize for any "
                            "inconvenience.");
}

} // namespace

NewDatasetDlg::NewDatasetDlg(const QMap<int, MGeoData*>& geographies, int geographyId)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mGeographies(geographies), mNameLineEdit(new QLineEdit(QStringLiteral("Name"))), mGeographyCombo(new QComboBox),
      mDefinitionTextEdit(new QPlainTextEdit), mDatasetCombo(new QComboBox), mFunctionCombo(new QComboBox)
{
    BuildForm();
    // The name proposal below dereferences the current geography, so the map must not be empty.
    // Run returns before constructing the dialog in that case.
    VELT_ASSERT_MSG(mGeographies.size(), "mGeographies.size()");
    int preselected = 0;
    for (auto it = mGeographies.cbegin(); it != mGeographies.cend(); ++it) {
        // The count before the item is added is the row it will get: if the third geography
        // matches, the count is 2. An id that matches none leaves the first row selected.
        if (it.key() == geographyId)
            preselected = mGeographyCombo->count();
        // The item carries the geography's id, and CurrentGeography looks it up as a map key, so
        // the map must be keyed by those same ids.
        mGeographyCombo->addItem(it.value()->GetName(), it.value()->GetId());
    }
    // Called directly because a combo box emits activated for the user's choices, not for changes
    // made by the program. It has to precede the name proposal, which reads the current geography.
    on_mGeographyCombo_activated(preselected);
    mNameLineEdit->setText(SuggestedName(CurrentGeography()));
    mNameLineEdit->selectAll();
    mNameLineEdit->setFocus();
    // The lists hand the focus on to the editor, and the editor never sees it go, so that its
    // cursor and selection stay where the user left them while the lists are used.
    mDefinitionTextEdit->installEventFilter(this);
    mFunctionCombo->setFocusProxy(mDefinitionTextEdit);
    mDatasetCombo->setFocusProxy(mDefinitionTextEdit);
}

void NewDatasetDlg::Run(const QMap<int, MGeoData*>& geographies, int geographyId)
{
    if (geographies.isEmpty())
        return;
    // The dialog lives on the stack for the whole modal run, so its fields can still be read after
    // it has closed but before exec returns.
    NewDatasetDlg dialog(geographies, geographyId);
    dialog.exec();
}

void NewDatasetDlg::BuildForm()
{
    setObjectName(QStringLiteral("NewDatasetDlgBase"));
    setWindowTitle(tr("Derive new dataset"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(523, 292);
    setMaximumWidth(1000);
    mNameLineEdit->setObjectName(QStringLiteral("mNameLineEdit"));
    mGeographyCombo->setObjectName(QStringLiteral("mGeographyCombo"));
    mGeographyCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mDefinitionTextEdit->setObjectName(QStringLiteral("mDefinitionTextEdit"));
    QFont font(QStringLiteral("Courier New"), 8);
    // Asks for another fixed-pitch font where Courier New is not installed.
    font.setStyleHint(QFont::Monospace);
    mDefinitionTextEdit->setFont(font);
    mDatasetCombo->setObjectName(QStringLiteral("mDatasetCombo"));
    mDatasetCombo->setFixedWidth(200);
    mFunctionCombo->setObjectName(QStringLiteral("mFunctionCombo"));
    mFunctionCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(Label("textLabel4", tr("Dataset name:")));
    top->addWidget(mNameLineEdit);
    top->addSpacing(20);
    top->addWidget(Label("textLabel1", tr("Geography:")));
    top->addWidget(mGeographyCombo);
    // Adding the row to the dialog's layout makes its widgets children of the dialog, which then
    // owns them and can find them by name.
    layout->addLayout(top);

    auto* group = new QGroupBox(tr("Dataset definition"));
    group->setObjectName(QStringLiteral("groupBox"));
    auto* inner = new QVBoxLayout(group);
    inner->setSpacing(6);
    inner->setContentsMargins(8, 8, 8, 8);
    inner->addWidget(mDefinitionTextEdit);
    auto* lists = new QHBoxLayout;
    lists->setSpacing(6);
    lists->addWidget(Label("textLabel2", tr("Insert dataset:")));
    lists->addWidget(mDatasetCombo);
    lists->addStretch();
    lists->addWidget(Label("textLabel3", tr("Insert function:")));
    lists->addWidget(mFunctionCombo);
    inner->addLayout(lists);
    layout->addWidget(group);
    layout->addSpacing(20);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* help = new QPushButton(tr("Help"));
    help->setObjectName(QStringLiteral("helpButton"));
    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("OKButton"));
    // Enter in the name field therefore presses OK, while in the formula editor it starts a new
    // line.
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &NewDatasetDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &NewDatasetDlg::reject);
    // Connects slots called on_<object name>_<signal> to the child widgets with those names. It
    // must come last, when the names are set and the widgets belong to the dialog. Renaming an
    // object without its slot loses the connection at run time, not at compile time. OK and Cancel
    // have no such slots and are connected by hand above.
    QMetaObject::connectSlotsByName(this);
}

bool NewDatasetDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The watched object is not tested because the filter is installed on the editor alone.
    // Installing it on another widget would swallow that widget's loss of focus as well.
    if (event->type() == QEvent::FocusOut)
        return true;
    return QDialog::eventFilter(watched, event);
}

MGeoData* NewDatasetDlg::CurrentGeography() const
{
    // Null when the combo box is empty or its id is not in the map; callers that run on user input
    // test for that.
    return mGeographies.value(mGeographyCombo->currentData().toInt(), nullptr);
}

void NewDatasetDlg::on_mGeographyCombo_activated(int index)
{
    // Has no effect for a choice by the user, which is already current, but is needed for the
    // constructor's direct call.
    mGeographyCombo->setCurrentIndex(index);
    MGeoData* geography = CurrentGeography();
    if (!geography)
        return;
    // Must be set before FillFunctionList, which chooses its entries by it, and is later passed to
    // the parser.
    mTimeFormat = geography->GetTheTimeFormat();
    mDatasetCombo->clear();
    const MDataSource* source = geography->GetDataSource();
    for (const DataId& id : source->GetDatasetIds()) {
        int type = 0;
        // Datasets whose type cannot be read and raster images are not offered for insertion.
        if (source->GetDataType(id, type) && type != DataTypeCode::RasterImage)
            mDatasetCombo->addItem(source->GetDisplayName(id));
    }
    FillFunctionList();
}

// An entry is both what the list shows and the exact text inserted into the formula. After the
// operators the entries run alphabetically, which is why the ones that depend on the time format
// are added between fixed groups.
void NewDatasetDlg::FillFunctionList()
{
    mFunctionCombo->clear();
    QStringList entries { "+",
                          "-",
                          "*",
                          "/",
                          "^",
                          "=",
                          "!=",
                          "<",
                          "<=",
                          ">",
                          ">=",
                          "ABS(expr)",
                          "AND",
                          "COS(expr)",
                          "DECIMAL(expr)",
                          "EXP(expr)",
                          "IF(condition, then-expr, else-expr)",
                          "INTEGER(expr)",
                          "ISMISSING(expr)",
                          "LOG(expr)",
                          "LOG10(expr)" };
    const QString times = TimeArguments(mTimeFormat);
    // Time format 0 gives two entries for each aggregate, such as MAX("Dataset") and
    // MAX("Dataset", y, m, d); a format without time arguments gives just the first.
    for (const char* aggregate : { "MAX", "MEAN", "MIN" }) {
        entries << QStringLiteral("%1(\"Dataset\")").arg(QLatin1String(aggregate));
        if (!times.isEmpty())
            entries << QStringLiteral("%1(\"Dataset\", %2)").arg(QLatin1String(aggregate), times);
    }
    entries << "MISSING()"
            << "MOD(expr, expr)"
            << "OBJID()"
            << "OR"
            << "RAND()";
    // Formats 1 and 2 are the ones whose time arguments include seconds.
    if (mTimeFormat == 1 || mTimeFormat == 2)
        entries << "SECOND()";
    entries << "SIN(expr)"
            << "SQRT(expr)"
            << "STDDEV(\"Dataset\")";
    if (!times.isEmpty())
        entries << QStringLiteral("STDDEV(\"Dataset\", %1)").arg(times);
    entries << "STRING(expr, width)"
            << "SUM(expr, expr, ...)"
            << "TAN(expr)";
    mFunctionCombo->addItems(entries);
}

void NewDatasetDlg::on_mDatasetCombo_activated(const QString& name)
{
    // Refers to the dataset by its display name, so Rate becomes $("Rate"). This is why
    // CreateDataset has to refuse names that more than one dataset bears. Selected text in the
    // editor is replaced.
    mDefinitionTextEdit->insertPlainText(QStringLiteral("$(\"%1\")").arg(name));
}

void NewDatasetDlg::on_mFunctionCombo_activated(const QString& text) { mDefinitionTextEdit->insertPlainText(text); }

void NewDatasetDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/new/Derive_Dataset/Calculate_Derived_Dataset.htm", this);
}

QString NewDatasetDlg::SuggestedName(MGeoData* geography) const
{
    QSet<QString> names;
    const MDataSource* source = geography->GetDataSource();
    for (const DataId& id : source->GetDatasetIds())
        names.insert(source->GetDisplayName(id));
    QString name = QStringLiteral("Dataset");
    // Takes the first free number: if "Dataset" and "Dataset 2" exist, the proposal is "Dataset
    // 3". The geography must not be null.
    for (int n = 2; names.contains(name); ++n)
        name = QStringLiteral("Dataset %1").arg(n);
    return name;
}

int NewDatasetDlg::RealizationCount(MGeoData* geography, const QList<int>& referenced) const
{
    // A dataset with one realization serves every realization; datasets with several must agree.
    int count = 1;
    // Counts of 1, 100 and 100 give 100, whereas 10 and 100 bring the warning and -1. A formula
    // without references keeps the starting value of 1.
    for (int id : referenced) {
        const MDataset* dataset = geography->GetDataSource()->GetDataset(id);
        VELT_ASSERT_MSG(dataset, "dataset");
        const int own = dataset->GetRealizationCount();
        if (own <= 1)
            continue;
        if (count > 1 && own != count) {
            Warn(applicationName,
                 tr("The datasets of the expression have different numbers of realizations (%1 and %2).  Only "
                    "datasets with one realization can be combined with datasets of several.")
                     .arg(count)
                     .arg(own));
            return -1;
        }
        count = own;
    }
    return count;
}

void NewDatasetDlg::accept()
{
    // This and the checks that follow return without calling the base class, so the dialog stays
    // open with the user's input intact. Blanks do not count as empty here and go on to the
    // parser.
    if (mDefinitionTextEdit->document()->isEmpty()) {
        Warn(applicationName, tr("The dataset definition hasn't been specified"));
        return;
    }
    if (mNameLineEdit->text().isEmpty()) {
        Warn(applicationName, tr("The dataset name must be specified"));
        return;
    }
    MGeoData* geography = CurrentGeography();
    if (!geography)
        return;
    const MDataSource* source = geography->GetDataSource();
    // Display names need not be unique, and for a repeated name the map keeps the last id.
    // CreateDataset looks for such repeats among the datasets that the formula uses.
    QMap<QString, int> names;
    for (const DataId& id : source->GetDatasetIds())
        names.insert(source->GetDisplayName(id), id);

    // Declared before the tree so that it is destroyed after it, as the parser that builds the
    // tree is given its address.
    ProjectDatasetAccess data;
    std::unique_ptr<MParseNode> tree;
    QList<int> referenced;
    try {
        // Besides returning the tree, the parser fills the list of referenced dataset ids, on
        // which the realization count, the storage and the static flag all depend.
        tree.reset(ParseDatasetDefinition(mDefinitionTextEdit->toPlainText().toUtf8().constData(), names, mTimeFormat,
                                          &referenced, &data));
    } catch (const velt_error& error) {
        // The dialog stays open after a parsing error, so the formula can be corrected.
        ErrorReporting::ShowExceptionDialog(error, ErrorReporting::CommandFailureText(tr("parsing the expression")));
        return;
    } catch (...) {
        ErrorReporting::ShowApplicationErrorBox(ErrorReporting::CommandFailureText(tr("parsing the expression")));
        return;
    }
    if (!tree)
        return;
    // A formula that can only be missing makes a decimal dataset.
    if (tree->mType == MDatum::Missing)
        tree->mType = MDatum::Double;
    // Tested before anything is created, because the raster branch of CreateDataset knows integer
    // and decimal values alone.
    if (tree->mType == MDatum::Text && source->GetType() == MDataSource::RasterSource) {
        Warn(applicationName, tr("The value of the expression is a text string.  Text strings are not a valid raster "
                                 "data type."));
        return;
    }
    // Negative after a mismatch that the user has already been told about.
    const int realizations = RealizationCount(geography, referenced);
    if (realizations < 0)
        return;
    CreateDataset(geography, *tree, referenced, realizations);
}

// The result tells whether the dialog has closed, not whether a dataset was made: false is
// returned while it is still open, and true after that even for a cancel or an error.
bool NewDatasetDlg::CreateDataset(MGeoData* geography, MParseNode& tree, const QList<int>& referenced, int realizations)
{
    MDataSource* source = geography->GetDataSource();
    // The result is static when the formula refers to at least one dataset and all of them are
    // static. A formula without references, such as RAND(), is not.
    bool isStatic = !referenced.isEmpty();
    bool slices = true;
    for (int id : referenced) {
        const MDataset* dataset = source->GetDataset(id);
        isStatic = isStatic && dataset->IsStatic();
        const auto* vector = dynamic_cast<const MVectorDataset*>(dataset);
        // A single time-varying vector dataset stored otherwise than in time slices switches the
        // result to time series; static datasets have no say in this.
        if (!dataset->IsStatic() && vector && vector->GetStorageType() != MVectorDataset::TimeSlice)
            slices = false;
    }

    const QString name = mNameLineEdit->text();
    int id = -1;
    if (auto* vectorSource = qobject_cast<MVectorDataSource*>(source)) {
        // Whatever is neither integer nor text becomes decimal, including the formulas that accept
        // changed from missing to double.
        const DataType type = tree.mType == MDatum::Integer ? DataTypeCode::Integer
                              : tree.mType == MDatum::Text  ? DataTypeCode::Text
                                                            : DataTypeCode::Decimal;
        id = vectorSource->NewVectorDataset(name, type, slices ? MVectorDataset::TimeSlice : MVectorDataset::TimeSeries,
                                            realizations);
    } else if (auto* rasterSource = qobject_cast<MRasterDataSource*>(source)) {
        const bool integer = tree.mType == MDatum::Integer;
        id = rasterSource->NewRasterDataset(name, integer ? DataTypeCode::RasterSigned : DataTypeCode::RasterDecimal,
                                            integer ? 32 : 64, realizations, QString());
    }
    // Also reached when the source is neither a vector nor a raster source, as the id then keeps
    // its initial value.
    if (id < 0) {
        Warn(applicationName, tr("The geography cannot take another dataset."));
        return false;
    }
    source->GetDataset(id)->SetStatic(isStatic);

    QMap<QString, int> nameCounts;
    for (const DataId& other : source->GetDatasetIds())
        ++nameCounts[source->GetDisplayName(other)];
    for (int used : referenced) {
        const QString usedName = source->GetDisplayName(used);
        // With two datasets called Rate the count is 2, and the formula's $("Rate") could mean
        // either.
        if (nameCounts.value(usedName) > 1) {
            Warn(tr("Duplicate dataset names"),
                 tr("The dataset name, \"%1\", refers to two or more datasets in the geography. The ambiguity will "
                    "have to be resolved before the expression can be evaluated.")
                     .arg(usedName));
            // The dialog stays open, so the empty dataset must go; otherwise another press of OK
            // would add one more.
            source->RemoveDataset(DataId(id));
            return false;
        }
    }

    // Closes the dialog before the long computation. From here on failures can no longer return
    // the user to the formula.
    QDialog::accept();
    qint64 outOfRange = 0;
    try {
        // Lives inside the try block, so the progress display is gone before a handler or the
        // final warning shows its message. The out-of-range count is declared outside for the same
        // reason.
        VELT_Progress progress("New dataset", "Creating new dataset...", "Cancel");
        CalculatedDataset values(tree, referenced, *geography, id, realizations, !slices);
        values.Fill();
        outOfRange = values.OutOfRangeCount();
        // Announced after the values are filled in, so that listeners do not meet a half-computed
        // dataset.
        source->AnnounceNewDataset(DataId(id), true);
        source->SetMetaData(id, QStringLiteral("Origin"), QStringLiteral("Dataset calculator"));
        QString definition = mDefinitionTextEdit->toPlainText();
        // Comparison signs are written as entities, so that a<b in a formula cannot be read as the
        // start of a tag.
        definition.replace(QLatin1Char('<'), QLatin1String("&lt;")).replace(QLatin1Char('>'), QLatin1String("&gt;"));
        source->SetLongDescription(id, QStringLiteral("Created from the expression:\n\"%1\"").arg(definition));
    } catch (const ThrottledProgress::Cancelled&) {
        // A cancel is the user's own choice, so the dataset is removed without a message.
        source->RemoveDataset(DataId(id));
        return true;
    } catch (const velt_error& error) {
        source->RemoveDataset(DataId(id));
        ErrorReporting::ShowExceptionDialog(error, ErrorReporting::CommandFailureText(tr("creating the dataset")));
        return true;
    } catch (const std::bad_alloc&) {
        // Removed before the message is shown, which also gives memory back before the box is
        // built.
        source->RemoveDataset(DataId(id));
        Warn(tr("Application error"), MemoryFailureText());
        return true;
    } catch (...) {
        // Catches whatever the handlers above do not, so that no exception leaves the dialog with
        // an unfinished dataset in the source.
        source->RemoveDataset(DataId(id));
        Warn(tr("Application error"), ErrorReporting::CommandFailureText(tr("creating the dataset")));
        return true;
    }
    // Integer datasets hold 32 bits; the user learns which results did not fit.
    if (outOfRange > 0)
        Warn(applicationName, tr("%1 integer values of the new dataset lie outside the range that an integer dataset "
                                 "holds (-2147483648 to 2147483647); they were left missing.")
                                  .arg(outOfRange));
    return true;
}
