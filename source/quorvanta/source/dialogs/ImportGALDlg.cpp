#include "dialogs/ImportGALDlg.h"

#include "ApplicationNames.h"
#include "base/ProgramServices.h"
#include "MDataset.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "dialogs/TimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

ImportGALDlg::ImportGALDlg(const QList<MVectorData*>& geographies, MVectorData* preselected, QWidget* parent)
    : QDialog(parent), mGeographies(geographies), mGeographyCombo(new QComboBox(this)),
      mFileEdit(new QLineEdit(this)), mBrowseButton(new QPushButton(tr("Browse..."), this)),
      mNameEdit(new QLineEdit(this)), mStartEdit(new TimeEdit(this)), mEndEdit(new TimeEdit(this)),
      mMatchIdsBox(new QCheckBox(tr("Match values to id dataset:"), this)), mIdDatasetCombo(new QComboBox(this))
{
    setWindowTitle(tr("Import spatial weight set"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    mGeographyCombo->setObjectName(QStringLiteral("geographyCombo"));
    mFileEdit->setObjectName(QStringLiteral("fileEdit"));
    mBrowseButton->setObjectName(QStringLiteral("browseButton"));
    mNameEdit->setObjectName(QStringLiteral("nameEdit"));
    mStartEdit->setObjectName(QStringLiteral("startEdit"));
    mEndEdit->setObjectName(QStringLiteral("endEdit"));
    mMatchIdsBox->setObjectName(QStringLiteral("matchIdsBox"));
    mIdDatasetCombo->setObjectName(QStringLiteral("idDatasetCombo"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(mFileEdit);
    fileRow->addWidget(mBrowseButton);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(mMatchIdsBox);
    idRow->addWidget(mIdDatasetCombo, 1);
    auto* form = new QFormLayout;
    form->addRow(tr("File:"), fileRow);
    form->addRow(tr("Geography:"), mGeographyCombo);
    form->addRow(tr("Name:"), mNameEdit);
    form->addRow(tr("Valid from:"), mStartEdit);
    form->addRow(tr("Valid to:"), mEndEdit);
    form->addRow(idRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ImportGALDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ImportGALDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    for (MVectorData* geography : mGeographies)
        mGeographyCombo->addItem(geography->GetName());
    mGeographyCombo->setCurrentIndex(std::max(0, int(mGeographies.indexOf(preselected))));
    connect(mGeographyCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ImportGALDlg::GeographyChosen);
    connect(mBrowseButton, &QPushButton::clicked, this, &ImportGALDlg::on_browseButton_clicked);
    mIdDatasetCombo->setEnabled(false);
    connect(mMatchIdsBox, &QCheckBox::toggled, mIdDatasetCombo, &QComboBox::setEnabled);
    GeographyChosen();
}

QString ImportGALDlg::FileName() const { return mFileEdit->text().trimmed(); }

MVectorData* ImportGALDlg::Geography() const { return mGeographies.value(mGeographyCombo->currentIndex(), nullptr); }

QString ImportGALDlg::SetName() const { return mNameEdit->text().trimmed(); }

TimeStamp ImportGALDlg::Stamp() const { return TimeStamp(mStartEdit->Time(), mEndEdit->Time(), true, true); }

int ImportGALDlg::IdDataset() const
{
    if (!mMatchIdsBox->isChecked() || mIdDatasetCombo->currentIndex() < 0)
        return -1;
    return mIdDatasetCombo->currentData().toInt();
}

void ImportGALDlg::on_browseButton_clicked()
{
    const QString path = ProgramServices::fileChooser(tr("Choose a spatial weight file"), mFolder,
                                                 tr("Quorvanta files (*.gal *.gwt);;Gauss matrix files (*.fmt)"), false);
    if (path.isEmpty())
        return;
    mFolder = QFileInfo(path).absolutePath();
    mFileEdit->setText(path);
    if (mNameEdit->text().isEmpty())
        mNameEdit->setText(QFileInfo(path).completeBaseName());
}

void ImportGALDlg::GeographyChosen()
{
    mIdDatasetCombo->clear();
    MVectorData* geography = Geography();
    if (!geography)
        return;
    const TimeStamp bounds = geography->GetTimeBounds();
    for (TimeEdit* edit : { mStartEdit, mEndEdit })
        edit->SetFormat(geography->GetTheTimeFormat());
    mStartEdit->SetTime(bounds.isValid() ? bounds.startTime : 0);
    mEndEdit->SetTime(bounds.isValid() ? bounds.endTime : 0);
    const MVectorDataSource* source = geography->GetVectorDataSource();
    if (!source)
        return;
    for (int id : source->GetDatasetIds())
        if (const MDataset* dataset = source->GetDataset(id))
            mIdDatasetCombo->addItem(dataset->GetDisplayName(), id);
}

void ImportGALDlg::Refuse(const QString& text)
{
    QMessageBox::warning(nullptr, applicationName, text, QMessageBox::Ok);
}

void ImportGALDlg::accept()
{
    MVectorData* geography = Geography();
    if (!geography) {
        Refuse(tr("There is no point or polygon geography to import the spatial weights into"));
        return;
    }
    if (FileName().isEmpty() || !QFileInfo(FileName()).isFile()) {
        Refuse(tr("Choose an existing spatial weight file"));
        return;
    }
    if (SetName().isEmpty()) {
        Refuse(tr("Enter a name for the spatial weight set"));
        return;
    }
    if (mEndEdit->Time() < mStartEdit->Time()) {
        Refuse(tr("The time stamp can't end before it starts"));
        return;
    }
    if (mMatchIdsBox->isChecked() && IdDataset() < 0) {
        Refuse(tr("Choose the id dataset"));
        return;
    }
    if (geography->GetSpatialWeightsNames().contains(SetName())
        && QMessageBox::question(nullptr, applicationName, tr("Replace existing spatial weight set?"),
                                 QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
        return;
    mFolder = QFileInfo(FileName()).absolutePath();
    QDialog::accept();
}
