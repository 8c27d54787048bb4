/*
 * Asks for the two datasets, the bins and the display mode of a two-dimensional histogram. Choose
 * runs the dialog and copies its fields into the caller's choice once it is accepted. Picking a
 * geography refills the three dataset lists, the bin rule limits the bin counts, and the display
 * mode shows or hides the cell dataset. Changes of these end in UpdateOKButton, so that OK is
 * enabled only when the needed lists hold a dataset. Accepting also checks that both axis datasets
 * have valid values.
 */
#include "graphwindows/Histogram2DInputDlg.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "DialogButtonRow.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "velt_error.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The upper limit of both bin counts under equal intervals; quantiles set their own.
constexpr int kMaximumBins = 1000;

QHBoxLayout* Row(QBoxLayout* parent, QLabel* label, QWidget* field)
{
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    // The stretch of 1 gives the field the spare width and leaves the label at its natural size.
    row->addWidget(field, 1);
    parent->addLayout(row);
    return row;
}

QLabel* Label(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    // Returns the widget it was given, so creating and naming fit in one expression.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QSpinBox* BinSpinBox(const char* name)
{
    auto* box = Named(new QSpinBox, name);
    // The range is set before the value, since a spin box clamps a value to the range it has at
    // that moment.
    box->setRange(2, kMaximumBins);
    box->setValue(10);
    return box;
}

} // namespace

Histogram2DInputDlg::Histogram2DInputDlg(const QMap<int, MGeoData*>& gd)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint),
      mGeoData(gd)
{
    BuildForm();
    cellDatasetCombo->hide();
    cellDatasetLabel->hide();
    VELT_ASSERT_MSG(gd.size() > 0, "gd.size() > 0");
    // The id stored with each name is later used as the key into mGeoData, so the map must be
    // keyed by the geographies' own ids.
    for (MGeoData* geography : mGeoData)
        geographyComboBox->addItem(geography->GetName(), geography->GetId());
    if (geographyComboBox->count() > 0)
        on_geographyComboBox_activated(0);
    cellDatasetCombo->setVisible(!proportionRadioButton->isChecked());
    cellDatasetLabel->setVisible(!proportionRadioButton->isChecked());
    UpdateOKButton();

    connect(geographyComboBox, qOverload<int>(&QComboBox::activated), this,
            &Histogram2DInputDlg::on_geographyComboBox_activated);
    // One button of each pair is enough to listen to: the two exclude each other, so choosing the
    // other one toggles this one as well.
    connect(equalIntervalsRadioButton, &QRadioButton::toggled, this,
            &Histogram2DInputDlg::on_equalIntervalsRadioButton_toggled);
    connect(proportionRadioButton, &QRadioButton::toggled, this,
            &Histogram2DInputDlg::on_proportionRadioButton_toggled);
    connect(OKButton, &QPushButton::clicked, this, &Histogram2DInputDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, &Histogram2DInputDlg::on_helpButton_clicked);
}

void Histogram2DInputDlg::BuildForm()
{
    setObjectName(QStringLiteral("Histogram2DInputDlg"));
    setWindowTitle(tr("Create 2D histogram"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(400, 338);
    setMinimumWidth(400);
    setMaximumWidth(500);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    geographyComboBox = Named(new QComboBox, "geographyComboBox");
    // The widgets are created without a parent; they get one through the layout they are added to,
    // and are deleted with the dialog.
    Row(layout, Label(tr("Geography:"), "textLabel1_2"), geographyComboBox);
    XDatasetCombo = Named(new QComboBox, "XDatasetCombo");
    Row(layout, Label(tr("X dataset:"), "xDatasetLabel"), XDatasetCombo);
    YDatasetCombo = Named(new QComboBox, "YDatasetCombo");
    Row(layout, Label(tr("Y dataset:"), "yDatasetLabel"), YDatasetCombo);

    auto* bins = Named(new QGroupBox(tr("Bins")), "groupBox_2");
    auto* binsLayout = new QVBoxLayout(bins);
    auto* rule = new QHBoxLayout;
    equalIntervalsRadioButton = Named(new QRadioButton(tr("Equal intervals")), "equalIntervalsRadioButton");
    quantilesRadioButton = Named(new QRadioButton(tr("Quantiles")), "quantilesRadioButton");
    equalIntervalsRadioButton->setChecked(true);
    rule->addWidget(equalIntervalsRadioButton);
    rule->addWidget(quantilesRadioButton);
    binsLayout->addLayout(rule);
    hBinsSpinBox = BinSpinBox("hBinsSpinBox");
    Row(binsLayout, Label(tr("Horizontal bins"), "label"), hBinsSpinBox);
    vBinsSpinBox = BinSpinBox("vBinsSpinBox");
    Row(binsLayout, Label(tr("Vertical bins"), "label_2"), vBinsSpinBox);
    layout->addWidget(bins);

    auto* mode = Named(new QGroupBox(tr("Display mode")), "groupBox");
    auto* modeLayout = new QVBoxLayout(mode);
    proportionRadioButton = Named(new QRadioButton(tr("Proportion of objects in cell")), "proportionRadioButton");
    meanRadioButton = Named(new QRadioButton(tr("Mean value of objects in cell")), "meanRadioButton");
    proportionRadioButton->setChecked(true);
    modeLayout->addWidget(proportionRadioButton);
    modeLayout->addWidget(meanRadioButton);
    cellDatasetLabel = Label(tr("Cell dataset:"), "cellDatasetLabel");
    cellDatasetCombo = Named(new QComboBox, "cellDatasetCombo");
    Row(modeLayout, cellDatasetLabel, cellDatasetCombo);
    layout->addWidget(mode);

    // Each group box's two buttons exclude each other and no button of the other box.
    for (QRadioButton* pair : { equalIntervalsRadioButton, proportionRadioButton }) {
        // The group is a child of the dialog, which deletes it. It only manages the buttons and
        // does not own them.
        auto* group = new QButtonGroup(this);
        group->addButton(pair);
        group->addButton(pair == equalIntervalsRadioButton ? quantilesRadioButton : meanRadioButton);
    }
    const DialogButtonRow buttons(layout, tr("&OK"), tr("&Cancel"));
    helpButton = Named(buttons.help, "helpButton");
    OKButton = Named(buttons.ok, "OKButton");
    cancelButton = Named(buttons.cancel, "cancelButton");
    OKButton->setShortcut(QKeySequence(tr("Alt+O")));
    cancelButton->setShortcut(QKeySequence(tr("Alt+C")));
    OKButton->setDefault(true);
}

void Histogram2DInputDlg::on_geographyComboBox_activated(int index)
{
    const int geoId = geographyComboBox->itemData(index).toInt();
    VELT_ASSERT_MSG(mGeoData.contains(geoId), "mGeoData.contains(geoId)");
    MDataSource* source = mGeoData.value(geoId)->GetDataSource();
    XDatasetCombo->clear();
    YDatasetCombo->clear();
    cellDatasetCombo->clear();
    // A geography without a data source gives an empty list, which leaves the three combos empty
    // and OK disabled.
    for (const DataId& id : source ? source->GetDatasetIds() : QList<DataId>()) {
        // Only numeric datasets are offered, and the same ones in the same order in all three
        // lists.
        if (!source->IsNumeric(int(id)))
            continue;
        for (QComboBox* combo : { XDatasetCombo, YDatasetCombo, cellDatasetCombo })
            combo->addItem(source->GetDisplayName(id), int(id));
    }
    if (XDatasetCombo->count() > 0) {
        XDatasetCombo->setCurrentIndex(0);
        // Y starts on the second dataset so that the axes differ: of A, B and C, X gets A and Y
        // gets B. With a single dataset both axes show it.
        YDatasetCombo->setCurrentIndex(YDatasetCombo->count() > 1 ? 1 : 0);
    }
    UpdateOKButton();
}

void Histogram2DInputDlg::UpdateOKButton()
{
    // The cell dataset counts only in mean mode; a proportion needs just the two axes.
    OKButton->setEnabled(XDatasetCombo->count() > 0 && YDatasetCombo->count() > 0
                         && (!meanRadioButton->isChecked() || cellDatasetCombo->count() > 0));
}

void Histogram2DInputDlg::on_equalIntervalsRadioButton_toggled(bool state)
{
    if (state) {
        hBinsSpinBox->setMaximum(kMaximumBins);
        vBinsSpinBox->setMaximum(kMaximumBins);
    } else if (MGeoData* geography = GetGeoData()) {
        MDataSource* source = geography->GetDataSource();
        // Never below one bin: a dataset without values still leaves a count the histogram can take.
        hBinsSpinBox->setMaximum(std::max(1, source->GetUniqueValueCount(int(GetXDataId()))));
        vBinsSpinBox->setMaximum(std::max(1, source->GetUniqueValueCount(int(GetYDataId()))));
    }
    UpdateOKButton();
}

void Histogram2DInputDlg::on_proportionRadioButton_toggled(bool)
{
    // The cell dataset and its label are visible only while the mean is chosen.
    cellDatasetCombo->setVisible(!proportionRadioButton->isChecked());
    cellDatasetLabel->setVisible(!proportionRadioButton->isChecked());
    UpdateOKButton();
}

void Histogram2DInputDlg::SelectDatasets(const DataId& horizontal, const DataId& vertical)
{
    const int x = XDatasetCombo->findData(int(horizontal));
    // findData gives -1 for a dataset that the list does not hold, and the selection then stays
    // where it was.
    if (x >= 0)
        XDatasetCombo->setCurrentIndex(x);
    const int y = YDatasetCombo->findData(int(vertical));
    if (y >= 0)
        YDatasetCombo->setCurrentIndex(y);
}

MGeoData* Histogram2DInputDlg::GetGeoData() const
{
    if (geographyComboBox->count() == 0)
        return nullptr;
    // The current entry carries the geography's id, not its position in the map.
    const int geoId = geographyComboBox->currentData().toInt();
    VELT_ASSERT_MSG(mGeoData.contains(geoId), "mGeoData.contains(geoId)");
    return mGeoData.value(geoId);
}

DataId Histogram2DInputDlg::GetXDataId() const
{
    // An empty list gives an invalid DataId instead of one made from the number 0 that missing
    // data converts to.
    return XDatasetCombo->count() > 0 ? DataId(XDatasetCombo->currentData().toInt()) : DataId();
}

DataId Histogram2DInputDlg::GetYDataId() const
{
    return YDatasetCombo->count() > 0 ? DataId(YDatasetCombo->currentData().toInt()) : DataId();
}

DataId Histogram2DInputDlg::GetCellDataId() const
{
    // Invalid in proportion mode even though the hidden list still has a selection, so a cell
    // dataset reaches the caller only when means are wanted.
    return meanRadioButton->isChecked() && cellDatasetCombo->count() > 0
               ? DataId(cellDatasetCombo->currentData().toInt())
               : DataId();
}

void Histogram2DInputDlg::accept()
{
    try {
        MDataSource* source = GetGeoData()->GetDataSource();
        // The horizontal dataset is tested first, so when both are empty the user hears about that
        // one alone.
        const char* empty =
            !source->IsValid(int(GetXDataId()))   ? "The horizontal axis dataset doesn't contain any valid values"
            : !source->IsValid(int(GetYDataId())) ? "The vertical axis dataset doesn't contain any valid values"
                                                  : nullptr;
        if (empty) {
            QMessageBox box(QMessageBox::Warning, tr("Empty dataset"), tr(empty), QMessageBox::Ok, this);
            box.exec();
            // Returns without accepting, which leaves the dialog open for another choice.
            return;
        }
        QDialog::accept();
    } catch (...) {
        ErrorReporting::Report(std::current_exception(),
                               ErrorReporting::CommandFailureText(QStringLiteral("in the 2d histogram dialog")));
    }
}

void Histogram2DInputDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/Views/2D_Histogram/2D_Histogram.htm", this);
}

bool Histogram2DInputDlg::Choose(const QMap<int, MGeoData*>& geographies, DataId x, DataId y,
                                 GraphRequests::Histogram2DChoice& choice)
{
    Histogram2DInputDlg dialog(geographies);
    // Comes after the constructor, which has filled the lists that this searches. The wanted
    // datasets are selected only if they are listed for the geography shown first.
    dialog.SelectDatasets(x, y);
    // A dismissed dialog returns before anything is written, so the caller's choice stays as it
    // was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.geography = dialog.GetGeoData();
    choice.x = dialog.GetXDataId();
    choice.y = dialog.GetYDataId();
    choice.cell = dialog.GetCellDataId();
    choice.horizontalBins = dialog.hBinsSpinBox->value();
    choice.verticalBins = dialog.vBinsSpinBox->value();
    choice.equalIntervals = dialog.equalIntervalsRadioButton->isChecked();
    return true;
}
