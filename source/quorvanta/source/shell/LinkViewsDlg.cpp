/*
 * Edits which time-synced views are linked, on a copy of their links. The constructor copies each
 * view's links into mId2LinkedIdsMap, keyed by view id, and fills the left list. Selecting a view
 * there rebuilds the check boxes on the right from the map, and clicking a box updates the map for
 * both views of the pair. Accepting writes the whole map back to the views together with one
 * common time; cancelling drops it.
 */
#include "shell/LinkViewsDlg.h"

#include "DialogButtonRow.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "frames/MCheckBoxTreeWidget.h"
#include "frames/MLinkedViewItem.h"
#include "frames/MTimeSyncedView.h"
#include "shell/Controller.h"
#include "velt_error.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

LinkViewsDlg::LinkViewsDlg(const QMap<int, QWidget*>& views, QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("LinkViewsDlgBase"));
    setWindowTitle(tr("Synchronize views"));
    setModal(true);
    resize(527, 261);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(tr("Views:")));
    mViewListBox = new QListWidget;
    mViewListBox->setObjectName(QStringLiteral("mViewListBox"));
    mViewListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    left->addWidget(mViewListBox);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Synchronized views:")));
    mLinkedView = new MCheckBoxTreeWidget;
    mLinkedView->setObjectName(QStringLiteral("mLinkedView"));
    mLinkedView->setSelectionMode(QAbstractItemView::NoSelection);
    mLinkedView->setRootIsDecorated(false);
    mLinkedView->setItemsExpandable(false);
    mLinkedView->setSortingEnabled(true);
    mLinkedView->setColumnCount(1);
    mLinkedView->header()->setStretchLastSection(false);
    mLinkedView->header()->hide();
    right->addWidget(mLinkedView);
    lists->addLayout(left);
    lists->addLayout(right);
    layout->addLayout(lists);
    const DialogButtonRow buttons(layout);
    connect(buttons.help, &QPushButton::clicked, this, &LinkViewsDlg::on_helpButton_clicked);
    connect(buttons.ok, &QPushButton::clicked, this, &LinkViewsDlg::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &LinkViewsDlg::reject);

    for (auto it = views.cbegin(); it != views.cend(); ++it) {
        // Views of another type are left out here, so each entry of mViews is sure to pass the
        // same cast in accept, which uses the result without a test.
        const auto* synced = dynamic_cast<const MTimeSyncedView*>(it.value());
        if (!synced)
            continue;
        mViews.insert(it.key(), it.value());
        const QList<int>& linked = synced->GetTimeSyncWindows();
        mId2LinkedIdsMap.insert(it.key(), QSet<int>(linked.begin(), linked.end()));
        auto* entry = new QListWidgetItem(TitleOf(it.key()), mViewListBox);
        // The id travels with the entry because titles may repeat and a row number is not a view
        // id.
        entry->setData(Qt::UserRole, it.key());
    }
    connect(mViewListBox, &QListWidget::itemSelectionChanged, this,
            &LinkViewsDlg::on_mViewListBox_itemSelectionChanged);
    connect(mLinkedView, &MCheckBoxTreeWidget::itemClicked, this, &LinkViewsDlg::on_mLinkedView_itemClicked);
    // Selected only after the signals are connected, so that the handler runs and fills the
    // right-hand list for the first view.
    if (mViewListBox->count() > 0)
        mViewListBox->item(0)->setSelected(true);
}

QString LinkViewsDlg::TitleOf(int viewId) const
{
    // The title is that of the view's parent widget. An unknown id or a view without a parent
    // gives an empty string.
    QWidget* view = mViews.value(viewId);
    return view && view->parentWidget() ? view->parentWidget()->windowTitle() : QString();
}

// An id that is not in the list leaves the selection as it was. Otherwise the list's
// single-selection mode drops the earlier choice, and the change signal refills the right-hand
// list.
void LinkViewsDlg::SelectView(int viewId)
{
    for (int row = 0; row < mViewListBox->count(); ++row)
        if (mViewListBox->item(row)->data(Qt::UserRole).toInt() == viewId)
            mViewListBox->item(row)->setSelected(true);
}

void LinkViewsDlg::on_mViewListBox_itemSelectionChanged()
{
    // Cleared before the test, so that no boxes remain when nothing is selected.
    mLinkedView->clear();
    const QList<QListWidgetItem*> selected = mViewListBox->selectedItems();
    if (selected.isEmpty())
        return;
    mSelectedId = selected.first()->data(Qt::UserRole).toInt();
    VELT_ASSERT_MSG(mId2LinkedIdsMap.contains(mSelectedId), "mId2LinkedIdsMap.contains(mSelectedId)");
    const QSet<int>& linked = mId2LinkedIdsMap[mSelectedId];
    int widest = 0;
    // The selected view gets no row, as it cannot follow itself. With views 1, 2 and 3, view 2
    // selected and its set holding 3, the rows are 1 unticked and 3 ticked.
    for (int id : mViews.keys()) {
        if (id == mSelectedId)
            continue;
        const QString title = TitleOf(id);
        new MLinkedViewItem(mLinkedView, title, id, linked.contains(id));
        widest = std::max(widest, mLinkedView->fontMetrics().horizontalAdvance(title));
    }
    // The last section does not stretch, so the width is set by hand: titles 80 and 120 pixels
    // wide give a column of 160.
    mLinkedView->setColumnWidth(0, widest + 40);
}

void LinkViewsDlg::on_mLinkedView_itemClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    auto* row = dynamic_cast<MLinkedViewItem*>(item);
    VELT_ASSERT_MSG(row, "item");
    VELT_ASSERT_MSG(mId2LinkedIdsMap.contains(mSelectedId), "mId2LinkedIdsMap.contains(mSelectedId)");
    const int other = row->GetViewId();
    // Both sets change together to keep the links mutual, and no third view is touched: with 1 and
    // 2 linked, ticking 3 for view 1 gives 1 the set {2, 3} and 3 the set {1}, while 2 keeps {1}.
    // A repeated insert or remove changes nothing.
    if (row->checkState(0) == Qt::Checked) {
        mId2LinkedIdsMap[mSelectedId].insert(other);
        mId2LinkedIdsMap[other].insert(mSelectedId);
    } else {
        mId2LinkedIdsMap[mSelectedId].remove(other);
        mId2LinkedIdsMap[other].remove(mSelectedId);
    }
}

void LinkViewsDlg::on_helpButton_clicked() { HelpPages::OpenHelpPage("interface/Synchronize_Views.htm", this); }

void LinkViewsDlg::accept()
{
    const bool done = ErrorReporting::RunCommand(tr("in the link views dialog"), [this] {
        // The common time comes from the view with the lowest id, as QMap orders its keys. The -1
        // remains only when there are no views, and then the loop below does not run.
        qint64 time = -1;
        if (!mViews.isEmpty())
            time = dynamic_cast<MTimeSyncedView*>(mViews.first())->GetCurrentTime();
        for (auto it = mViews.cbegin(); it != mViews.cend(); ++it) {
            VELT_ASSERT_MSG(mId2LinkedIdsMap.contains(it.key()), "mId2LinkedIdsMap.contains(id)");
            QList<int> linked = mId2LinkedIdsMap.value(it.key()).values();
            // A QSet has no fixed order; sorting hands each view its ids in ascending order.
            std::sort(linked.begin(), linked.end());
            dynamic_cast<MTimeSyncedView*>(it.value())->SetTimeSyncWindows(linked, time);
        }
        if (Controller* controller = Controller::Instance())
            controller->MarkProjectDirty();
    });
    // The dialog closes only when RunCommand returns true; otherwise it stays open with the edited
    // links still in the map.
    if (done)
        QDialog::accept();
}
