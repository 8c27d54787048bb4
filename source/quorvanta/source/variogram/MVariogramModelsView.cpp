/*
 * Shows a tree of geographies, the datasets below them and their variogram models, and keeps it in
 * step with the project. Geography rows enter through NewGeographyCreatedSlot or from a stream in
 * Rebuild, and both paths call Listen, which hooks the view up to later changes. The slots find a
 * row by geography pointer, then dataset id, then model id. Non-conditional models sit under one
 * separate top-level item, which Rebuild looks up and hides. Saving, skipping and rebuilding share
 * one layout: a count, then the items.
 */
#include "variogram/MVariogramModelsView.h"

#include "variogram/VariogramModelItem.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "Kestrels.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "velt_error.h"

#include <QDataStream>
#include <QKeyEvent>

namespace {

ControllerBase* Program() { return InstalledController(); }

void MarkModified()
{
    if (ControllerBase* program = Program())
        program->MarkProjectDirty();
}

bool IsLineGeography(MGeoData* geography)
{
    // qobject_cast gives null for a null pointer and for geographies that are not vector data, so
    // both count as not being lines.
    auto* vector = qobject_cast<MVectorData*>(geography);
    return vector && vector->GetKestrels() && vector->GetKestrels()->GetGeographyType() == GeoLines;
}

} // namespace

MVariogramModelsView::MVariogramModelsView()
{
    setObjectName(QStringLiteral("VariogramModelsView"));
    setColumnCount(1);
    setHeaderLabels({ QString() });
    setSortingEnabled(false);
    // Double clicks add or edit a model, so they must not also open or close the branch.
    setExpandsOnDoubleClick(false);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The slots bear the names of base class signals and hide them, so the signals are named
    // through QWidget and QTreeWidget.
    connect(this, &QWidget::customContextMenuRequested, this, &MVariogramModelsView::customContextMenuRequested);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &MVariogramModelsView::itemDoubleClicked);
}

MVariogramModelsView::~MVariogramModelsView() = default;

void MVariogramModelsView::Listen(MGeoData* geography)
{
    // Rebuild clears the rows but not this set, so a geography already connected is not connected
    // again; a second connection would run the slots twice per signal.
    if (!geography || mListening.contains(geography))
        return;
    mListening.insert(geography);
    // The string form is matched at run time only: these signatures must stay the same as the
    // declarations, or the connection fails with just a warning.
    connect(geography, SIGNAL(GeographyNameChangedSignal(MGeoData*, const char*)), this,
            SLOT(GeographyNameChangedSlot(MGeoData*, const char*)));
    geography->AddVariogramModelListener(this);
    if (MDataSource* source = geography->GetDataSource())
        connect(source, &MDataSource::DatasetNameChangedSignal, this, &MVariogramModelsView::DatasetNameChangedSlot);
    // Forgets the pointer, so that a later geography allocated at the same address is connected
    // too. With the view as context the connection ends when the view is destroyed.
    connect(geography, &QObject::destroyed, this, [this, geography] { mListening.remove(geography); });
}

VariogramModelItem* MVariogramModelsView::FindGeographyItem(MGeoData* geography) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* item = dynamic_cast<VariogramModelItem*>(topLevelItem(i));
        VELT_ASSERT_MSG(item, "dsitem");
        // The geography pointer is compared, never followed, so this also works for one that is
        // being destroyed. The kind test excludes other top-level items.
        if (item->mGeoData == geography && item->mKind == VariogramModelItem::Geography)
            return item;
    }
    return nullptr;
}

VariogramModelItem* MVariogramModelsView::FindDatasetItem(const DataId& dataset) const
{
    // An invalid id is a caller's error, which is why the slots test isValid before they call
    // this. An unknown geography or a dataset without a row gives null.
    VELT_ASSERT_MSG(dataset.isValid(), "dataid.isValid()");
    ControllerBase* program = Program();
    MGeoData* geography = program ? program->GetGeoData().value(dataset.GeoId(), nullptr) : nullptr;
    VariogramModelItem* geographyItem = geography ? FindGeographyItem(geography) : nullptr;
    for (int i = 0; geographyItem && i < geographyItem->childCount(); ++i) {
        auto* item = dynamic_cast<VariogramModelItem*>(geographyItem->child(i));
        VELT_ASSERT_MSG(item, "switem");
        if (item->mDataId == dataset)
            return item;
    }
    return nullptr;
}

VariogramModelItem* MVariogramModelsView::AddDatasetItem(VariogramModelItem* geographyItem, const DataId& dataset)
{
    MGeoData* geography = geographyItem->mGeoData;
    auto* item = new VariogramModelItem(geographyItem);
    item->setText(0, geography->GetDataSource()->GetDisplayName(dataset));
    item->setIcon(0, VariogramModelItem::Icon(VariogramModelItem::Dataset, geography, dataset));
    item->mKind = VariogramModelItem::Dataset;
    item->mGeoData = geography;
    item->mDataId = dataset;
    return item;
}

void MVariogramModelsView::AddModelItem(VariogramModelItem* datasetItem, const DataId& dataset, int model)
{
    MGeoData* geography = datasetItem->mGeoData;
    VariogramModel stored;
    geography->GetDataSource()->GetVariogramModel(dataset, model, stored);
    auto* item = new VariogramModelItem(datasetItem);
    item->setText(0, stored.name);
    item->setToolTip(0, stored.name);
    item->setIcon(0, VariogramModelItem::Icon(VariogramModelItem::Model, geography, dataset));
    item->mKind = VariogramModelItem::Model;
    item->mGeoData = geography;
    item->mDataId = dataset;
    item->mModelId = model;
}

void MVariogramModelsView::NewGeographyCreatedSlot(MGeoData* geography)
{
    // A geography that already has a row is left alone, so a repeated announcement adds no second
    // one. Line geographies get no row.
    if (!geography || IsLineGeography(geography) || FindGeographyItem(geography))
        return;
    auto* item = new VariogramModelItem(this, topLevelItemCount() ? topLevelItem(topLevelItemCount() - 1) : nullptr);
    item->setText(0, geography->GetName());
    item->setIcon(0, VariogramModelItem::Icon(VariogramModelItem::Geography, geography, DataId()));
    item->mKind = VariogramModelItem::Geography;
    item->mGeoData = geography;
    MDataSource* source = geography->GetDataSource();
    for (const DataId& dataset : source ? source->GetDatasetIds() : QList<DataId>()) {
        QList<int> models;
        // Datasets without models get no row; VariogramModelAddedSlot creates it with the first
        // model.
        if (!source->GetVariogramModelIds(dataset, models) || models.isEmpty())
            continue;
        VariogramModelItem* datasetItem = AddDatasetItem(item, dataset);
        for (int model : models)
            AddModelItem(datasetItem, dataset, model);
    }
    Listen(geography);
    item->setExpanded(true);
}

void MVariogramModelsView::GeographyDying(MGeoData* geography)
{
    mListening.remove(geography);
    if (VariogramModelItem* item = FindGeographyItem(geography)) {
        // Deleting the item takes it out of the tree along with its dataset and model rows.
        delete item;
        MarkModified();
    }
}

void MVariogramModelsView::GeographyNameChangedSlot(MGeoData* geography, const char* name)
{
    if (VariogramModelItem* item = FindGeographyItem(geography)) {
        item->setText(0, QString::fromUtf8(name));
        MarkModified();
    }
}

void MVariogramModelsView::DatasetNameChangedSlot(const DataId& dataset)
{
    if (!dataset.isValid())
        return;
    if (VariogramModelItem* item = FindDatasetItem(dataset))
        item->setText(0, item->mGeoData->GetDataSource()->GetDisplayName(dataset));
}

void MVariogramModelsView::VariogramModelAddedSlot(const DataId& dataset, qint32 model)
{
    if (!dataset.isValid())
        return;
    ControllerBase* program = Program();
    MGeoData* geography = program ? program->GetGeoData().value(dataset.GeoId(), nullptr) : nullptr;
    VariogramModelItem* geographyItem = geography ? FindGeographyItem(geography) : nullptr;
    if (!geographyItem)
        return;
    VariogramModelItem* datasetItem = FindDatasetItem(dataset);
    if (!datasetItem)
        datasetItem = AddDatasetItem(geographyItem, dataset);
    AddModelItem(datasetItem, dataset, model);
    MarkModified();
    datasetItem->setExpanded(true);
}

void MVariogramModelsView::VariogramModelRemovedSlot(const DataId& dataset, qint32 model)
{
    if (!dataset.isValid())
        return;
    VariogramModelItem* datasetItem = FindDatasetItem(dataset);
    if (!datasetItem)
        return;
    for (int i = 0; i < datasetItem->childCount(); ++i) {
        auto* item = dynamic_cast<VariogramModelItem*>(datasetItem->child(i));
        if (item && item->mModelId == model) {
            delete item;
            // The deletion shifts the rows behind it, so the loop ends here.
            break;
        }
    }
    // With two models the first removal leaves the dataset row and the second takes it away; the
    // geography row stays.
    if (datasetItem->childCount() == 0)
        delete datasetItem;
}

void MVariogramModelsView::VariogramModelChangedSlot(const DataId& dataset, qint32 model)
{
    if (!dataset.isValid())
        return;
    VariogramModelItem* datasetItem = FindDatasetItem(dataset);
    for (int i = 0; datasetItem && i < datasetItem->childCount(); ++i) {
        auto* item = dynamic_cast<VariogramModelItem*>(datasetItem->child(i));
        if (!item || item->mModelId != model)
            continue;
        VariogramModel stored;
        if (item->mGeoData->GetDataSource()->GetVariogramModel(dataset, model, stored)) {
            item->setText(0, stored.name);
            item->setToolTip(0, stored.name);
        }
        return;
    }
}

void MVariogramModelsView::NonConVariogramModelRemovedSlot(qint32 id)
{
    for (int i = 0; mNonConItem && i < mNonConItem->childCount(); ++i) {
        auto* item = dynamic_cast<VariogramModelItem*>(mNonConItem->child(i));
        if (item && item->mModelId == id) {
            delete item;
            return;
        }
    }
}

void MVariogramModelsView::NonConVariogramModelChangedSlot(qint32 id)
{
    ControllerBase* program = Program();
    for (int i = 0; program && mNonConItem && i < mNonConItem->childCount(); ++i) {
        auto* item = dynamic_cast<VariogramModelItem*>(mNonConItem->child(i));
        VariogramModel model;
        if (item && item->mModelId == id && program->GetNonConVariogramModel(id, model)) {
            item->setText(0, model.name);
            item->setToolTip(0, model.name);
            return;
        }
    }
}

void MVariogramModelsView::customContextMenuRequested(const QPoint& position)
{
    if (auto* item = dynamic_cast<VariogramModelItem*>(itemAt(position)))
        item->contextMenuRequested();
}

void MVariogramModelsView::itemDoubleClicked(QTreeWidgetItem* treeItem, int)
{
    auto* item = dynamic_cast<VariogramModelItem*>(treeItem);
    if (!item)
        return;
    // The item's methods are called by name through the meta-object system, so renaming EditModel
    // or AddModel there breaks this at run time only. The non-conditional item does not react to a
    // double click.
    if (item->mKind == VariogramModelItem::Model)
        QMetaObject::invokeMethod(item, "EditModel");
    else if (item->mKind == VariogramModelItem::Geography || item->mKind == VariogramModelItem::Dataset)
        QMetaObject::invokeMethod(item, "AddModel");
}

void MVariogramModelsView::keyPressEvent(QKeyEvent* event)
{
    if (selectedItems().isEmpty())
        return;
    if (event->key() == Qt::Key_Delete) {
        RemoveSelectedModels();
        event->accept();
    } else {
        event->ignore();
    }
    QTreeView::keyPressEvent(event);
}

void MVariogramModelsView::RemoveSelectedModels()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    struct Removal
    {
        MGeoData* geography;
        DataId dataset;
        int model;
    };
    // The targets are copied before the first removal: VariogramModelRemovedSlot deletes rows, and
    // pointers in selected to such rows would dangle. Selected geography and dataset rows are
    // passed over, as are models without a geography. No row is deleted in this method itself.
    QList<Removal> removals;
    for (QTreeWidgetItem* treeItem : selected) {
        auto* item = dynamic_cast<VariogramModelItem*>(treeItem);
        if (item && item->mKind == VariogramModelItem::Model && item->mGeoData)
            removals.append({ item->mGeoData, item->mDataId, item->mModelId });
    }
    for (const Removal& removal : removals)
        removal.geography->GetDataSource()->RemoveVariogramModel(removal.dataset, removal.model);
    MarkModified();
}

void MVariogramModelsView::SaveTree(QDataStream& stream) const
{
    // Top-level items are written in display order, the hidden one included. SkipTree and Rebuild
    // read the same layout, so the three have to change together.
    stream << qint32(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* item = dynamic_cast<VariogramModelItem*>(topLevelItem(i));
        VELT_ASSERT_MSG(item, "switem");
        item->Save(stream);
    }
}

bool MVariogramModelsView::SkipTree(QDataStream& stream)
{
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count < 0)
        return false;
    for (qint32 i = 0; i < count; ++i)
        if (!VariogramModelItem::Skip(stream))
            return false;
    return true;
}

bool MVariogramModelsView::Rebuild(QDataStream& stream)
{
    clear();
    // clear has deleted the item this pointed to, so it is reset before the early returns.
    mNonConItem = nullptr;
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count < 0)
        return false;
    QTreeWidgetItem* previous = nullptr;
    for (qint32 i = 0; i < count; ++i) {
        auto* item = previous ? new VariogramModelItem(this, previous) : new VariogramModelItem(this);
        if (!item->Restore(stream)) {
            delete item;
            // A row that fails while the stream is still readable is dropped and reading goes on
            // with the next. A broken stream ends the rebuild, with the rows restored so far left
            // in the tree.
            if (stream.status() != QDataStream::Ok)
                return false;
            continue;
        }
        // Moves on for kept rows only, so it never points to a deleted one and the saved order is
        // preserved.
        previous = item;
        if (item->mKind == VariogramModelItem::Geography)
            Listen(item->mGeoData);
    }
    for (int i = 0; !mNonConItem && i < topLevelItemCount(); ++i) {
        auto* item = dynamic_cast<VariogramModelItem*>(topLevelItem(i));
        if (item && item->mKind == VariogramModelItem::NonConditioned)
            mNonConItem = item;
    }
    // Hidden, the item still counts as a top-level item, so SaveTree writes it and the slots for
    // non-conditional models still find its children.
    if (mNonConItem)
        mNonConItem->setHidden(true);
    return true;
}
