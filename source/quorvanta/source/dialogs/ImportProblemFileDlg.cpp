#include "dialogs/ImportProblemFileDlg.h"

#include "ApplicationNames.h"
#include "base/ProgramServices.h"
#include "DialogButtonRow.h"
#include "importers/GaussImporter.h"
#include "importers/ImportPrompts.h"
#include "base/HelpPages.h"
#include "dialogs/ImportTimeFormat.h"
#include "importers/ProblemFile.h"
#include "base/ProcessValues.h"
#include "importers/ShapefileImporter.h"
#include "dialogs/TimeStampDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* ReadOnlyField(const char* name, QWidget* parent)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    return edit;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    return row;
}

} // namespace

ImportProblemFileDlg::DataSetReader ImportProblemFileDlg::dataSetReader =
    [](const QString& path, int& rows, QString& error) {
    GaussImporter importer(path);
    if (!importer.Open(error))
        return false;
    rows = importer.GetRowCount();
    return true;
};

ImportProblemFileDlg::ImportProblemFileDlg(bool allowProvisional, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      mLastPath(ProcessValues::lastFolder), mTimeStamp(ImportTimeFormat::DefaultStamp(DateOnly)),
      mAllowProvisional(allowProvisional)
{
    BuildForm();
    stackedWidget->setCurrentIndex(allowProvisional ? 1 : 0);
    ShowTimeStamp();
    OKButton->setEnabled(false);
    QMetaObject::connectSlotsByName(this);
}

void ImportProblemFileDlg::BuildForm()
{
    setObjectName(QStringLiteral("ImportProblemFileDlgBase"));
    setWindowTitle(tr("Import Quorvanta problem file"));
    resize(400, 308);

    filenameLineEdit = ReadOnlyField("filenameLineEdit", this);
    auto* filenameButton = Named(new QPushButton(tr("Browse"), this), "filenameButton");

    auto* group = Named(new QGroupBox(tr("Geography"), this), "groupBox");
    stackedWidget = Named(new QStackedWidget(group), "stackedWidget");
    auto* page = Named(new QWidget(stackedWidget), "page");
    auto* explanation = Named(new QLabel(tr("Please specify a shapefile that matches the data and spatial weight "
                                            "files in the problem file:"),
                                         page),
                              "label_2");
    explanation->setWordWrap(true);
    shapefileLineEdit_2 = ReadOnlyField("shapefileLineEdit_2", page);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(explanation);
    pageLayout->addLayout(
        Row({ Named(new QLabel(tr("Shapefile name:"), page), "shapefileNameLabel_2"), shapefileLineEdit_2,
              Named(new QPushButton(tr("Browse"), page), "shapefileNameButton_2") }));

    auto* page2 = Named(new QWidget(stackedWidget), "page_2");
    shapefileRadioButton = Named(new QRadioButton(tr("Specify shapefile"), page2), "shapefileRadioButton");
    shapefileRadioButton->setChecked(true);
    shapefileNameLabel = Named(new QLabel(tr("File name:"), page2), "shapefileNameLabel");
    shapefileLineEdit = ReadOnlyField("shapefileLineEdit", page2);
    shapefileNameButton = Named(new QPushButton(tr("Browse"), page2), "shapefileNameButton");
    adHocGeographyRadioButton =
        Named(new QRadioButton(tr("Create provisional geography"), page2), "adHocGeographyRadioButton");
    auto* page2Layout = new QVBoxLayout(page2);
    page2Layout->addWidget(shapefileRadioButton);
    page2Layout->addLayout(Row({ shapefileNameLabel, shapefileLineEdit, shapefileNameButton }));
    page2Layout->addWidget(adHocGeographyRadioButton);
    stackedWidget->addWidget(page);
    stackedWidget->addWidget(page2);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(stackedWidget);

    timeRepComboBox = Named(new QComboBox(this), "timeRepComboBox");
    timeRepComboBox->addItems({ tr("Dates"), tr("Times"), tr("Date and times"), tr("Arbitrary (unitless)") });
    timeStampLineEdit = ReadOnlyField("timeStampLineEdit", this);
    auto* timeStampButton = Named(new QPushButton(tr("Set"), this), "timeStampButton");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(
        Row({ Named(new QLabel(tr("Problem file name:"), this), "textLabel1_2"), filenameLineEdit, filenameButton }));
    layout->addWidget(group);
    layout->addLayout(Row({ Named(new QLabel(tr("Time representation:"), this), "label"), timeRepComboBox }));
    layout->addLayout(
        Row({ Named(new QLabel(tr("Time stamp:"), this), "textLabel3_3"), timeStampLineEdit, timeStampButton }));
    const DialogButtonRow buttons(layout);
    OKButton = Named(buttons.ok, "OKButton");
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ImportProblemFileDlg::Warn(const QString& text)
{
    // Through the importers' prompt, which shows texts from files as plain text.
    ImportPrompts::warning(applicationName, text);
}

void ImportProblemFileDlg::on_filenameButton_clicked()
{
    const QString path = ProgramServices::fileChooser(tr("Choose a Quorvanta problem file to open"), mLastPath,
                                                      QStringLiteral("*.*"), false);
    if (path.isEmpty())
        return;
    filenameLineEdit->clear();
    UpdateOKButton();
    if (!ReadProblemFile(path))
        return;
    if (mIncompatible && shapefileRadioButton->isChecked())
        Warn(tr("The problem file contains incompatible data files.  You won't be able to specify a common "
                "shapefile geography to hold them."));
    mProblemFile = path;
    filenameLineEdit->setText(path);
    UpdateOKButton();
}

bool ImportProblemFileDlg::ReadProblemFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        Warn(tr("The problem file could not be opened"));
        return false;
    }
    mLastPath = info.absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Warn(tr("The problem file could not be opened"));
        return false;
    }
    ProblemFile problems(file);
    int count = 0;
    QString error;
    if (!problems.ReadCount(count, error)) {
        Warn(error);
        return false;
    }
    mObjectCount = 0;
    mIncompatible = false;
    const QString folder = info.absolutePath();
    for (int k = 0; k < count; ++k) {
        if (problems.AtEnd()) {
            Warn(tr("An unexpected end-of-file was encountered in the problem file"));
            return false;
        }
        // The problems the import reaches are checked: it stops at a damaged one, keeping those
        // before it, so a file is refused only when its first problem is damaged.
        ProblemDefinition problem;
        if (!problems.ReadProblem(problem, error)) {
            if (k > 0)
                break;
            Warn(error);
            return false;
        }
        const QString dataFile = ProblemFile::DataFile(folder, problem.dataSet);
        if (dataFile.isEmpty()) {
            Warn(tr("The Gauss data file, %1, could not be found").arg(problem.dataSet));
            return false;
        }
        int rows = 0;
        if (!dataSetReader(dataFile, rows, error)) {
            Warn(tr("An error was encountered parsing the data file, %1. (%2)").arg(problem.dataSet, error));
            return false;
        }
        if (rows <= 0) {
            Warn(tr("An error was encountered importing the data file, %1").arg(problem.dataSet));
            return false;
        }
        if (k == 0)
            mFirstDataName = problem.dataSet;
        else if (rows != mObjectCount)
            mIncompatible = true;
        mObjectCount = rows;
        for (const QString& weights : problem.weightFiles)
            if (ProblemFile::WeightFile(folder, weights).isEmpty()) {
                Warn(tr("The spatial weights file, %1, could not be found").arg(weights));
                return false;
            }
    }
    return true;
}

void ImportProblemFileDlg::on_shapefileNameButton_clicked() { ChooseShapefile(shapefileLineEdit); }

void ImportProblemFileDlg::on_shapefileNameButton_2_clicked() { ChooseShapefile(shapefileLineEdit_2); }

void ImportProblemFileDlg::ChooseShapefile(QLineEdit* field)
{
    const QString path =
        ProgramServices::fileChooser(tr("Choose a shapefile to open"), mLastPath, QStringLiteral("*.shp"), false);
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (!info.isFile()) {
        Warn(tr("Couldn't open shapefile"));
        return;
    }
    mLastPath = info.absoluteFilePath();
    ShapefileImporter importer(path);
    QString error;
    if (!importer.Open(error)) {
        Warn(tr("The shapefile is not valid or could not be opened (%1)").arg(error));
        return;
    }
    mShapefile = path;
    field->setText(path);
    UpdateOKButton();
}

void ImportProblemFileDlg::on_shapefileRadioButton_toggled(bool checked)
{
    shapefileNameLabel->setEnabled(checked);
    shapefileLineEdit->setEnabled(checked);
    shapefileNameButton->setEnabled(checked);
    if (checked)
        shapefileLineEdit->setText(mShapefile);
    else
        shapefileLineEdit->clear();
    UpdateOKButton();
}

void ImportProblemFileDlg::on_timeRepComboBox_activated(int format)
{
    mTimeStamp = ImportTimeFormat::Convert(mTimeStamp, mTimeFormat, format);
    mTimeFormat = format;
    ShowTimeStamp();
}

void ImportProblemFileDlg::on_timeStampButton_clicked()
{
    TimeStampDlg dialog(TimeFormat(mTimeFormat), tr("Specify a time stamp"), mTimeStamp);
    if (dialog.exec() != QDialog::Accepted)
        return;
    mTimeStamp = dialog.mTimeStamp;
    ShowTimeStamp();
}

void ImportProblemFileDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/import_problem_files/Importing_Problem_Files.htm", this);
}

void ImportProblemFileDlg::ShowTimeStamp()
{
    timeStampLineEdit->setText(ImportTimeFormat::Text(mTimeStamp, mTimeFormat));
}

void ImportProblemFileDlg::UpdateOKButton()
{
    bool enabled = false;
    if (!filenameLineEdit->text().isEmpty()) {
        if (stackedWidget->currentIndex() == 0)
            enabled = !mShapefile.isEmpty();
        else if (shapefileRadioButton->isChecked())
            enabled = !mShapefile.isEmpty() && !mIncompatible;
        else
            enabled = adHocGeographyRadioButton->isChecked();
    }
    OKButton->setEnabled(enabled);
}
