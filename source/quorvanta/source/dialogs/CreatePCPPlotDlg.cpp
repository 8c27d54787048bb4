/*
 * Fills one list with the numeric datasets of the chosen geography and lets clicks carry entries
 * between it and a second list, whose row order is the order GetDatasetIds returns. Choosing a
 * geography empties both lists and refills the first, so a selection belongs to one geography at a
 * time. The dataset id travels in each entry's user role, and the getters read the widgets
 * directly, so results must be fetched while the dialog still exists.
 */
#include "dialogs/CreatePCPPlotDlg.h"

#include "ApplicationNames.h"
#include "MDataSource.h"
#include "DialogButtonRow.h"
#include "base/HelpPages.h"
#include "geography/MGeoVectorData.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

CreatePCPPlotDlg::CreatePCPPlotDlg(const QMap<int, MGeoVectorData*>& geographies, QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      mGeographies(geographies)
{
    setObjectName(QStringLiteral("CreatePCPlotBase"));
    setWindowTitle(tr("Create PC Plot"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(539, 336);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Geography:")));
    geographyComboBox = new QComboBox;
    geographyComboBox->setObjectName(QStringLiteral("geographyComboBox"));
    geographyComboBox->setMinimumWidth(150);
    top->addWidget(geographyComboBox);
    top->addStretch();
    layout->addLayout(top);
    auto* lists = new QGridLayout;
    availableDSListBox = new QListWidget;
    availableDSListBox->setObjectName(QStringLiteral("availableDSListBox"));
    usedDSListBox = new QListWidget;
    usedDSListBox->setObjectName(QStringLiteral("usedDSListBox"));
    auto* arrow = new QLabel;
    arrow->setPixmap(QPixmap(QStringLiteral(":/dialog images/rightarrow.png")));
    lists->addWidget(new QLabel(tr("Available Data Sets:")), 0, 0);
    lists->addWidget(new QLabel(tr("Graphed Data Sets:")), 0, 2);
    lists->addWidget(availableDSListBox, 1, 0);
    lists->addWidget(arrow, 1, 1);
    lists->addWidget(usedDSListBox, 1, 2);
    layout->addLayout(lists);
    const DialogButtonRow buttons(layout, tr("&OK"), tr("&Cancel"));
    OKButton = buttons.ok;
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setShortcut(QKeySequence(tr("Alt+O")));
    buttons.cancel->setShortcut(QKeySequence(tr("Alt+C")));

    // The id is stored as item data because the slot and GetGeographyId find the pointer in
    // mGeographies by id, not by row.
    for (MGeoVectorData* geography : mGeographies)
        geographyComboBox->addItem(geography->GetName(), geography->GetId());
    // QComboBox emits activated only when the user picks a row, so the first fill is a direct
    // call. With no geographies the lookup yields null, both lists stay empty and OK is disabled.
    on_geographyComboBox_activated(0);

    connect(geographyComboBox, qOverload<int>(&QComboBox::activated), this,
            &CreatePCPPlotDlg::on_geographyComboBox_activated);
    // An item view receives its mouse events on the viewport, so a filter on the list widget
    // itself would not see the clicks.
    availableDSListBox->viewport()->installEventFilter(this);
    usedDSListBox->viewport()->installEventFilter(this);
    connect(availableDSListBox, &QListWidget::itemClicked, this, &CreatePCPPlotDlg::on_availableDSListBox_itemClicked);
    connect(usedDSListBox, &QListWidget::itemClicked, this, &CreatePCPPlotDlg::on_usedDSListBox_itemClicked);
    connect(OKButton, &QPushButton::clicked, this, &CreatePCPPlotDlg::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons.help, &QPushButton::clicked, this, &CreatePCPPlotDlg::on_helpButton_clicked);
}

void CreatePCPPlotDlg::on_geographyComboBox_activated(int index)
{
    availableDSListBox->clear();
    usedDSListBox->clear();
    MGeoVectorData* geography = mGeographies.value(geographyComboBox->itemData(index).toInt(), nullptr);
    const MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    for (const DataId& id : source ? source->GetDatasetIds() : QList<DataId>()) {
        if (!geography->IsNumeric(id))
            continue;
        auto* entry = new QListWidgetItem(source->GetDisplayName(id), availableDSListBox);
        entry->setData(Qt::UserRole, int(id));
    }
    // Two axes are the minimum, so a geography with one numeric dataset leaves OK disabled. The
    // state is set once per fill; moving entries does not change it, and accept() checks the
    // graphed count.
    OKButton->setEnabled(availableDSListBox->count() > 1);
}

// Qt delivers a double click as press, release, double-click, release. The first release lets
// itemClicked move the entry; the double-click event and the second release are swallowed here by
// returning true, so no second itemClicked follows.
bool CreatePCPPlotDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == availableDSListBox->viewport() || watched == usedDSListBox->viewport()) {
        // An ordinary press starts a new click, so a flag still set from earlier must not swallow
        // its release.
        if (event->type() == QEvent::MouseButtonPress)
            mIgnoreNextRelease = false;
        if (event->type() == QEvent::MouseButtonDblClick) {
            mIgnoreNextRelease = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && mIgnoreNextRelease) {
            mIgnoreNextRelease = false;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The item pointer is dead after this call. Text and user role are all that is carried over, so
// any further data put on an entry must be copied here too.
void CreatePCPPlotDlg::Move(QListWidgetItem* item, QListWidget* to)
{
    auto* moved = new QListWidgetItem(item->text(), to);
    moved->setData(Qt::UserRole, item->data(Qt::UserRole));
    delete item;
}

void CreatePCPPlotDlg::on_availableDSListBox_itemClicked(QListWidgetItem* item)
{
    if (item)
        Move(item, usedDSListBox);
}

void CreatePCPPlotDlg::on_usedDSListBox_itemClicked(QListWidgetItem* item)
{
    if (item)
        Move(item, availableDSListBox);
}

void CreatePCPPlotDlg::accept()
{
    if (usedDSListBox->count() >= 2) {
        QDialog::accept();
        return;
    }
    QMessageBox::warning(this, applicationName,
                         tr("You must select at least two numeric data sets to view in a PC plot"));
}

void CreatePCPPlotDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/Views/Parallel_Coordinate_Plot.htm", this);
}

// setCurrentIndex does not emit activated, hence the explicit slot call, which also clears the
// earlier selection. The outer loop runs over the ids, so with 3, 5, 7 available and 7, 3
// requested the graphed list becomes 7, 3. A repeated id finds no entry the second time. Rows are
// scanned from the end because Move shortens the list.
void CreatePCPPlotDlg::SetSelection(int geographyId, const QList<DataId>& datasetIds)
{
    const int index = geographyComboBox->findData(geographyId);
    if (index < 0)
        return;
    geographyComboBox->setCurrentIndex(index);
    on_geographyComboBox_activated(index);
    for (const DataId& id : datasetIds)
        for (int row = availableDSListBox->count() - 1; row >= 0; --row)
            if (availableDSListBox->item(row)->data(Qt::UserRole).toInt() == int(id))
                Move(availableDSListBox->item(row), usedDSListBox);
}

// Returns the geography itself despite its name, or null when the combo box is empty.
MGeoVectorData* CreatePCPPlotDlg::GetGeographyId() const
{
    return mGeographies.value(geographyComboBox->currentData().toInt(), nullptr);
}

QList<int> CreatePCPPlotDlg::GetDatasetIds() const
{
    QList<int> ids;
    for (int row = 0; row < usedDSListBox->count(); ++row)
        ids.append(usedDSListBox->item(row)->data(Qt::UserRole).toInt());
    return ids;
}
