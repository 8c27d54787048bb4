#include "dialogs/MInputDataDialog.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "base/HelpPages.h"
#include "velt_error.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QLabel* RichLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<html><body style=\"font-family:'MS Shell Dlg'; font-weight:400;\">"
                                  "<p style=\"margin:0px;\">%1</p></body></html>")
                       .arg(text.toHtmlEscaped()));
    return label;
}

bool IsRaster(const MGeoData* geography)
{
    const MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    return !source || source->GetType() == MDataSource::RasterSource;
}

} // namespace

MInputDataDialog::MInputDataDialog(const QMap<int, MGeoData*>& geographies, bool vectorOnly, const DataId& preselected,
                                   const char* title, const char* helpTopic, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mGeoData(geographies), helpTopic(QString::fromLocal8Bit(helpTopic))
{
    SetupForm();
    setWindowTitle(QString::fromUtf8(title));
    for (auto it = mGeoData.cbegin(); it != mGeoData.cend(); ++it) {
        if (!it.value() || (vectorOnly && IsRaster(it.value())))
            continue;
        geographyCombo->addItem(it.value()->GetName(), it.key());
        if (it.key() == preselected.GeoId())
            geographyCombo->setCurrentIndex(geographyCombo->count() - 1);
    }
    FillDatasets();
    const int dataset = datasetCombo->findData(int(preselected));
    if (dataset >= 0)
        datasetCombo->setCurrentIndex(dataset);
    UpdateOkButton();
}

MInputDataDialog::MInputDataDialog(const QMap<int, MGeoData*>& geographies, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mGeoData(geographies), helpTopic(QStringLiteral("interface/Views/Table.htm"))
{
    SetupForm();
    setWindowTitle(tr("Create data table"));
    for (auto it = mGeoData.cbegin(); it != mGeoData.cend(); ++it)
        if (it.value() && !IsRaster(it.value()))
            geographyCombo->addItem(it.value()->GetName(), it.key());
    geographyOnly = true;
    datasetLabel->hide();
    datasetCombo->hide();
    resize(width(), height() - 50);
    UpdateOkButton();
}

void MInputDataDialog::SetupForm()
{
    setObjectName(QStringLiteral("inputdatasetdlgbase"));
    resize(400, 139);
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    setSizePolicy(policy);
    setMinimumSize(400, 0);
    setMaximumSize(500, 16777215);
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    setWindowTitle(tr("Input dataset"));

    auto* main = new QVBoxLayout(this);
    main->setObjectName(QStringLiteral("vboxLayout"));
    main->setSpacing(6);
    main->setContentsMargins(8, 8, 8, 8);

    auto* geographyRow = new QHBoxLayout;
    geographyRow->setObjectName(QStringLiteral("hboxLayout"));
    geographyRow->setSpacing(6);
    geographyRow->setContentsMargins(0, 0, 0, 0);
    geographyRow->addWidget(RichLabel(tr("Geography:"), "label", this));
    geographyCombo = new QComboBox(this);
    geographyCombo->setObjectName(QStringLiteral("geographyCombo"));
    geographyRow->addWidget(geographyCombo);
    main->addLayout(geographyRow);

    auto* datasetRow = new QHBoxLayout;
    datasetRow->setObjectName(QStringLiteral("hboxLayout1"));
    datasetRow->setSpacing(6);
    datasetRow->setContentsMargins(0, 0, 0, 0);
    datasetLabel = RichLabel(tr("Dataset:"), "datasetLabel", this);
    datasetRow->addWidget(datasetLabel);
    datasetCombo = new QComboBox(this);
    datasetCombo->setObjectName(QStringLiteral("datasetCombo"));
    datasetRow->addWidget(datasetCombo);
    main->addLayout(datasetRow);

    main->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("hboxLayout2"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    helpButton = new QPushButton(tr("Help"), this);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    buttons->addWidget(helpButton);
    buttons->addItem(new QSpacerItem(111, 31, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    buttons->addWidget(okButton);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(cancelButton);
    main->addLayout(buttons);
    // Enter creates the view: OK is the default button, and Help and Cancel do not take Enter when
    // they have the focus.
    okButton->setDefault(true);
    helpButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
}

void MInputDataDialog::FillDatasets()
{
    datasetCombo->clear();
    MGeoData* geography = GetGeography();
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return;
    // The data source's own numeric test answers for raster datasets as well as vector ones.
    for (const DataId& id : source->GetDatasetIds())
        if (source->IsNumeric(int(id)))
            datasetCombo->addItem(source->GetDisplayName(int(id)), int(id));
}

void MInputDataDialog::UpdateOkButton()
{
    okButton->setEnabled(geographyOnly ? geographyCombo->count() > 0 : datasetCombo->count() > 0);
}

MGeoData* MInputDataDialog::GetGeography() const
{
    if (geographyCombo->count() == 0)
        return nullptr;
    return mGeoData.value(geographyCombo->currentData().toInt(), nullptr);
}

DataId MInputDataDialog::GetDatasetId() const
{
    return DataId(datasetCombo->currentIndex() >= 0 ? datasetCombo->currentData().toInt() : -1);
}

void MInputDataDialog::on_geographyCombo_activated(int index)
{
    VELT_ASSERT_MSG(index < mGeoData.size(), "index < mGeoData.size()");
    FillDatasets();
    UpdateOkButton();
}

void MInputDataDialog::on_helpButton_clicked() { HelpPages::OpenHelpPage(helpTopic.toLocal8Bit().constData(), this); }
