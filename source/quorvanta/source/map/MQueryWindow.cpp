/*
 * Shows the answers of a map inspection in a tree. The rows at index 0 and 1 hold the time and the
 * point; layer entries start at index 2, with one child row per dataset. A query asks the layers
 * it is given for their values and finds the rows to write through the entry's map from dataset id
 * to row, so that map and the child rows must change together. Column 1 holds the current answer,
 * and saving copies it into column 2 while older answers move right.
 */
#include "map/MQueryWindow.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "layers/MGeoLayer.h"
#include "map/MQueryDataSetItem.h"
#include "map/MQueryLayerItem.h"
#include "velt_error.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Null for no layer, for a layer that is not an MGeoLayer, and for one without a geography, so
// callers test only the result.
MDataSource* SourceOf(const MLayer* layer)
{
    const auto* geoLayer = dynamic_cast<const MGeoLayer*>(layer);
    MGeoData* geography = geoLayer ? geoLayer->GetGeoData() : nullptr;
    return geography ? geography->GetDataSource() : nullptr;
}

} // namespace

MQueryWindow::MQueryWindow(TimeFormat format) : QWidget(nullptr), timeFormat(format)
{
    setObjectName(QStringLiteral("MQueryWindowBase"));
    resize(363, 435);
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    setWindowTitle(tr("Query information"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("vboxLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(8, 8, 8, 8);
    mListView = new QTreeWidget(this);
    mListView->setObjectName(QStringLiteral("mListView"));
    mListView->headerItem()->setText(0, QStringLiteral("1"));
    mListView->setContextMenuPolicy(Qt::CustomContextMenu);
    mListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mListView->setAlternatingRowColors(true);
    mListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mListView->setSortingEnabled(true);
    layout->addWidget(mListView);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);
    mClearInfoButton = new QPushButton(tr("Clear"), this);
    mClearInfoButton->setObjectName(QStringLiteral("mClearInfoButton"));
    buttons->addWidget(mClearInfoButton);
    buttons->addItem(new QSpacerItem(20, 21, QSizePolicy::Fixed, QSizePolicy::Minimum));
    mSaveInfoButton = new QPushButton(tr("Save"), this);
    mSaveInfoButton->setObjectName(QStringLiteral("mSaveInfoButton"));
    buttons->addWidget(mSaveInfoButton);
    layout->addLayout(buttons);
    // Connects the on_<object name>_<signal> slots of this class. It finds the children by object
    // name, so they must exist and be named by now, and renaming one without its slot would lose
    // the connection.
    QMetaObject::connectSlotsByName(this);

    mListView->setHeaderLabels({ tr("Datasets"), tr("Values") });
    timeEntry = new QTreeWidgetItem(mListView, { tr("Inspect time") });
    pointEntry = new QTreeWidgetItem(mListView, { tr("Inspect point") });
    // Sorting stays off from here on. A sorted tree would place rows by their text, while the code
    // below counts on the time and point rows staying ahead of index 2.
    mListView->setSortingEnabled(false);
    // There is nothing to clear until the first save adds a column.
    mClearInfoButton->setEnabled(false);
}

MQueryWindow::~MQueryWindow() = default;

QList<MQueryLayerItem*> MQueryWindow::LayerItems() const
{
    QList<MQueryLayerItem*> items;
    // The first two rows are the time and the point, not layers.
    for (int i = 2; i < mListView->topLevelItemCount(); ++i)
        if (auto* item = dynamic_cast<MQueryLayerItem*>(mListView->topLevelItem(i)))
            items << item;
    return items;
}

MQueryLayerItem* MQueryWindow::FindLayerItem(const MLayer* layer) const
{
    for (MQueryLayerItem* item : LayerItems())
        if (item->GetLayer() == layer)
            return item;
    return nullptr;
}

void MQueryWindow::AddLayers(const QList<MLayer*>& layers)
{
    for (MLayer* layer : layers)
        if (layer && layer->IsVisible())
            AddLayer(layer);
}

void MQueryWindow::AddLayer(MLayer* layer)
{
    auto* item = new MQueryLayerItem(layer, layer->GetName());
    // Adding A and then B gives time, point, B, A. The entry must be in the tree before it is
    // expanded below, because expanding an item without a view has no effect.
    mListView->insertTopLevelItem(2, item);
    if (MDataSource* source = SourceOf(layer))
        for (const DataId& id : source->GetDatasetIds())
            item->mData2ChildMap.insert(id, new MQueryDataSetItem(item, id, source->GetDisplayName(int(id))));
    item->setExpanded(true);
    FitColumns();
}

void MQueryWindow::RemoveLayers()
{
    // Taking an item out hands it to the caller, so it is deleted here, and its dataset rows go
    // with it.
    while (mListView->topLevelItemCount() > 2)
        delete mListView->takeTopLevelItem(2);
}

// Deleting the item also removes it from the tree along with its rows. A layer without an entry
// gives null, for which delete does nothing.
void MQueryWindow::RemoveLayer(MLayer* layer) { delete FindLayerItem(layer); }

void MQueryWindow::SetLocationText(double x, double y)
{
    pointEntry->setText(1, QStringLiteral("(%1, %2)").arg(FormatNumberToWidth(x, 10), FormatNumberToWidth(y, 10)));
}

void MQueryWindow::QueryLocation(const QList<MLayer*>& layers, const QPointF& point, qint64 time)
{
    // Kept so that Requery can ask again at the same place for another time.
    queryPoint = point;
    SetLocationText(point.x(), point.y());
    timeEntry->setText(1, MGeoData::TimeToString(time, timeFormat, "d MMM yyyy", "hh:mm:ss"));
    for (MLayer* layer : layers) {
        auto* geoLayer = dynamic_cast<MGeoLayer*>(layer);
        QList<DataId> datasets;
        QList<MDatum> values;
        if (!geoLayer || !geoLayer->GetValuesAtPoint(point, datasets, values)) {
            // Blanks the rows of a layer that has no answer here, so that values from the previous
            // point do not stand under the new one.
            ClearLayerValues(layer);
            continue;
        }
        MQueryLayerItem* layeritem = FindLayerItem(layer);
        if (!layeritem)
            continue;
        // The two lists are paired by index, and the shorter one ends the loop.
        for (int i = 0; i < datasets.size() && i < values.size(); ++i) {
            // Each dataset the layer answers for must already have its row, so AddLayer or
            // DatasetsAdded has to run before a query that includes it.
            VELT_ASSERT_MSG(layeritem->mData2ChildMap.contains(datasets[i]),
                            "layeritem->mData2ChildMap.contains(datasets[i])");
            layeritem->mData2ChildMap.value(datasets[i])->ShowValue(values[i]);
        }
    }
    FitColumns();
}

void MQueryWindow::FitColumns()
{
    // Names and answers are short; the columns take their width rather than cut them.
    for (int column = 0; column < mListView->columnCount(); ++column)
        mListView->resizeColumnToContents(column);
}

int MQueryWindow::ColumnsWidth() const
{
    const QMargins margins = contentsMargins() + (layout() ? layout()->contentsMargins() : QMargins());
    const int scrollBar = mListView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mListView);
    // The scroll bar counts even while it is hidden, so its appearance does not cut a column. With
    // columns of 120 and 80, a frame of 1, a scroll bar of 16 and margins of 8 on both sides, the
    // width is 200 + 2 + 16 + 16 = 234.
    return mListView->header()->length() + 2 * mListView->frameWidth() + scrollBar + margins.left() + margins.right();
}

// Uses the point of the last QueryLocation, which is (0, 0) until there has been one.
void MQueryWindow::Requery(const QList<MLayer*>& layers, qint64 time) { QueryLocation(layers, queryPoint, time); }

// Empties the text of column 1 only; saved columns and the value stored in each row stay.
void MQueryWindow::ClearLayerValues(MLayer* layer)
{
    if (MQueryLayerItem* item = FindLayerItem(layer))
        for (MQueryDataSetItem* child : qAsConst(item->mData2ChildMap))
            child->setText(1, QString());
}

// Two layers of one geography both list its datasets, so every entry that shows the data source
// follows a change of its datasets, not only the first one found.

void MQueryWindow::DatasetsAdded(const QList<DataId>& ids)
{
    if (ids.isEmpty())
        return;
    ControllerBase* controller = InstalledController();
    // The first id chooses the geography, and its source then names all the ids, so one call must
    // carry datasets of a single geography.
    MGeoData* geography = controller ? controller->GetGeoData().value(ids.first().GeoId(), nullptr) : nullptr;
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return;
    for (MQueryLayerItem* item : LayerItems()) {
        const auto* geoLayer = dynamic_cast<const MGeoLayer*>(item->GetLayer());
        if (!geoLayer || !geoLayer->UsesDataSource(source))
            continue;
        for (const DataId& id : ids) {
            // A second row for the same id would replace the first in the map, and the first could
            // no longer be updated or removed through it.
            if (item->mData2ChildMap.contains(id))
                continue;
            auto* child = new MQueryDataSetItem(item, id, source->GetDisplayName(int(id)));
            child->setText(1, QString());
            item->mData2ChildMap.insert(id, child);
        }
    }
    FitColumns();
}

void MQueryWindow::DatasetsDying(const QList<DataId>& ids)
{
    for (const DataId& id : ids)
        for (MQueryLayerItem* item : LayerItems())
            delete item->mData2ChildMap.take(id);
}

// The name passed in is ignored: the row shows the source's display name, as it did when it was
// made.
void MQueryWindow::DatasetNameChanged(const DataId& id, const QString&)
{
    ControllerBase* controller = InstalledController();
    MGeoData* geography = controller ? controller->GetGeoData().value(id.GeoId(), nullptr) : nullptr;
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return;
    for (MQueryLayerItem* item : LayerItems())
        if (MQueryDataSetItem* child = item->mData2ChildMap.value(id, nullptr))
            child->setText(0, source->GetDisplayName(int(id)));
    FitColumns();
}

void MQueryWindow::ShiftAnswers(QTreeWidgetItem* item, int columns)
{
    // Runs from right to left so that each text is copied before it is overwritten. With columns =
    // 3 and the texts 7, 5 in columns 1 and 2, column 3 gets 5, column 2 gets 7, and column 1
    // keeps 7.
    for (int k = columns; k >= 2; --k) {
        item->setText(k, item->text(k - 1));
        item->setTextAlignment(k, item->textAlignment(k - 1));
    }
}

void MQueryWindow::on_mSaveInfoButton_clicked()
{
    const int c = mListView->columnCount();
    mListView->setColumnCount(c + 1);
    QTreeWidgetItem* header = mListView->headerItem();
    for (int k = c; k >= 2; --k)
        header->setText(k, header->text(k - 1));
    // The number comes from the column count before the save. The first save has c = 2 and names
    // column 2 "Inspect 1"; the second has c = 3, moves that heading to column 3 and names column
    // 2 "Inspect 2".
    header->setText(2, QString::asprintf("Inspect %d", c - 1));
    ShiftAnswers(timeEntry, c);
    ShiftAnswers(pointEntry, c);
    for (MQueryLayerItem* item : LayerItems())
        for (MQueryDataSetItem* child : qAsConst(item->mData2ChildMap))
            ShiftAnswers(child, c);
    FitColumns();
    mClearInfoButton->setEnabled(true);
}

void MQueryWindow::on_mClearInfoButton_clicked()
{
    // Only the name column and the current answer remain, so the next save starts again at
    // "Inspect 1".
    mListView->setColumnCount(2);
    mClearInfoButton->setEnabled(false);
}

void MQueryWindow::on_mListView_customContextMenuRequested(const QPoint&)
{
    auto* menu = new QMenu;
    connect(menu->addAction(tr("Clear saved queries")), &QAction::triggered, this,
            &MQueryWindow::on_mClearInfoButton_clicked);
    // Blocks until the menu closes, and the action runs within it, so the menu can be deleted
    // right after.
    menu->exec(QCursor::pos());
    delete menu;
}

bool MQueryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Moving, resizing, showing or hiding the dock changes the stored layout.
    const QEvent::Type type = event->type();
    const bool layout = type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide;
    if (ControllerBase* controller = layout ? InstalledController() : nullptr)
        controller->MarkProjectDirty();
    // The filter only observes; the event still goes on to the watched object.
    return QObject::eventFilter(watched, event);
}
