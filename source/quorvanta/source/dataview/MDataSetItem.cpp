/*
 * Gives the tree entry of one dataset its texts, stored record, menu and commands. The entry holds
 * only the dataset's id; geography and data source are looked up through the view's controller, so
 * either can come back null. The menu is built from the tree's current selection, and its actions
 * lead back to this entry or to commands that GraphKindRegistry lists. Renames and removals go to
 * the data source, and the view reacts to the notices that follow.
 */
#include "dataview/MDataSetItem.h"

#include "exporters/AsciiGridWriter.h"
#include "base/ProgramServices.h"
#include "ControllerBase.h"
#include "dialogs/DatasetConversion.h"
#include "dialogs/DatasetPropertiesDlg.h"
#include "frames/GraphKindRegistry.h"
#include "Kestrels.h"
#include "MDataSource.h"
#include "dataview/MDataView.h"
#include "dataview/MDataViewFolderItem.h"
#include "MGeoData.h"
#include "geography/MGeoVectorData.h"
#include "map/MMapWindow.h"
#include "MVectorDataSource.h"
#include "MethodParameter.h"
#include "base/ProcessValues.h"
#include "VersionNumbers.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <QDataStream>
#include <QFileDialog>
#include <QIcon>
#include <QMenu>

#include <cmath>

namespace {

// Fills the integer, decimal and text fields whatever the kind; the three helpers below pass a
// neutral value for the two that their kind does not use.
MethodParameter Preset(MethodParameter::Kinds kind, qint64 integer, double decimal, const char* text)
{
    MethodParameter parameter;
    parameter.kind = kind;
    parameter.integer = integer;
    parameter.decimal = decimal;
    parameter.text = QString::fromLatin1(text);
    parameter.unset = 0;
    return parameter;
}

MethodParameter Integer(qint64 value) { return Preset(MethodParameter::Integer, value, 0.0, ""); }
MethodParameter Decimal(double value) { return Preset(MethodParameter::Decimal, 0, value, ""); }
MethodParameter Text(const char* value) { return Preset(MethodParameter::Text, 0, 0.0, value); }

// Valid and numeric as the data source says; an id the source does not hold counts as valid.
bool IsNumericDataset(MDataSource* source, DataId id) { return source && source->IsValid(id) && source->IsNumeric(id); }

} // namespace

// Leaves out Show(), which needs the id that Restore() brings later.
MDataSetItem::MDataSetItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding)
    : MDataViewItem(DatasetKind, parent, preceding)
{
}

// The id has to name a dataset that its source holds: Show() asks the view for the icon, and
// DatasetIcon() asserts that the dataset exists.
MDataSetItem::MDataSetItem(QTreeWidgetItem* parent, DataId id) : MDataViewItem(DatasetKind, parent), mDataId(id)
{
    Show();
}

MDataSetItem::MDataSetItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding, DataId id)
    : MDataViewItem(DatasetKind, parent, preceding), mDataId(id)
{
    Show();
}

MDataSetItem::~MDataSetItem()
{
    // Done in this class's destructor because Unregister() reads the dataset id, which is gone by
    // the time the base class is destroyed. An entry that was never registered does no harm there,
    // as the pointers are compared.
    if (MDataView* view = View())
        view->Unregister(this);
}

void MDataSetItem::Show()
{
    MDataSource* source = GetDataSource();
    if (!source || !View())
        return;
    // The tree reports this as a change of the entry. MDataView::PlaceDatasets() raises mFilling
    // around the construction, so that it is not taken for a rename by the user.
    setText(0, source->GetDisplayName(mDataId));
    setToolTip(0, source->GetShortDescription(mDataId));
    setIcon(0, View()->DatasetIcon(mDataId));
}

void MDataSetItem::Save(QDataStream& stream)
{
    MDataViewItem::Save(stream);
    // Follows the base record as a 32-bit integer; Restore() reads the two in the same order.
    stream << qint32(mDataId);
}

void MDataSetItem::Restore(QDataStream& stream)
{
    MDataViewItem::Restore(stream);
    qint32 id = -1;
    stream >> id;
    mDataId = DataId(id);
    MDataSource* source = GetDataSource();
    // An id that the project does not hold leaves the entry as the base record gave it, and
    // MDataView::RestoreNode() then takes it out of the tree.
    if (!source || !source->IsDatasetIdValid(mDataId))
        return;
    setToolTip(0, source->GetShortDescription(mDataId));
    // View() cannot be null here, since the data source was reached through it.
    if (loadingVersionNumber < 201007 && !source->IsValid(mDataId))
        setIcon(0, View()->DatasetIcon(mDataId));
    // Those files kept folders in the tree alone.
    if (loadingVersionNumber < 120000 && View())
        source->SetHierarchyPath(mDataId, MDataView::BuildHierarchyPath(this));
}

void MDataSetItem::ItemTextChanged()
{
    if (text(0).isEmpty()) {
        // Without a previous name there is nothing to go back to, and the entry stays empty.
        if (!PreviousName().isEmpty())
            RestorePreviousName();
        return;
    }
    if (!mDataId.isValid())
        return;
    MDataSource* source = GetDataSource();
    // The tree reports icon and tooltip changes in the same way as text changes; for those the
    // name is equal and is not written again.
    if (source && source->GetDisplayName(mDataId) != text(0))
        source->SetDisplayName(mDataId, text(0).toLocal8Bit().constData());
    if (MDataView* view = View())
        view->MarkProjectDirty();
    MDataView::WriteHierarchyPaths(MDataView::CollectDatasetItems(this));
}

// Looks the geography up by id at each call instead of keeping a pointer, so an entry gives null
// once the registry no longer lists its geography. An entry outside a view gives null too.
MGeoData* MDataSetItem::GetGeography() const
{
    ControllerBase* controller = View() ? View()->GetController() : nullptr;
    return controller ? controller->GetGeoData().value(mDataId.GeoId(), nullptr) : nullptr;
}

MDataSource* MDataSetItem::GetDataSource() const
{
    MGeoData* geography = GetGeography();
    return geography ? geography->GetDataSource() : nullptr;
}

// The selection decides what is offered: a single entry gets maps, graphs and the dataset's own
// commands, two datasets of one geography get the graphs of pairs, and removal is always there.
// The menu is a child of the tree, which deletes it at the latest.
QMenu* MDataSetItem::CreateContextMenu()
{
    auto* menu = new QMenu(treeWidget());
    const QList<QTreeWidgetItem*> selected = treeWidget()->selectedItems();
    MDataSource* source = GetDataSource();
    MGeoData* geography = GetGeography();
    const bool vector = qobject_cast<MGeoVectorData*>(geography) != nullptr;
    const bool dummy =
        geography && geography->GetMetaData()[QStringLiteral("Usage")].toString() == QLatin1String("Dummy");
    // A selection of one is taken to be this entry; the commands below work on its own id.
    if (selected.size() == 1) {
        const bool valid = !source || source->IsValid(mDataId);
        const Kestrels* store = vector ? static_cast<MGeoVectorData*>(geography)->GetKestrels() : nullptr;
        const bool points = store && store->GetGeographyType() == 1;
        if (valid && !dummy && geography) {
            QAction* map = menu->addAction(QIcon(QStringLiteral(":/visualization images/map.png")), tr("Create map"));
            map->setEnabled(Shell() != nullptr);
            connect(map, &QAction::triggered, this, &MDataSetItem::CreateMap);
            if (QMenu* maps = NewMapMenu(menu)) {
                connect(maps, &QMenu::triggered, this, &MDataSetItem::AddToMap);
                menu->addMenu(maps);
            }
        }
        if (IsNumericDataset(source, mDataId)) {
            AddGraphMenu(menu, vector, points, dummy);
            AddScaleConversionMenu(menu);
        }
    } else if (selected.size() == 2) {
        MDataViewItem* first = Of(selected[0]);
        MDataViewItem* second = Of(selected[1]);
        if (first && second && first->GetKind() == DatasetKind && second->GetKind() == DatasetKind) {
            const DataId a = static_cast<MDataSetItem*>(first)->GetDataId();
            const DataId b = static_cast<MDataSetItem*>(second)->GetDataId();
            ControllerBase* controller = View() ? View()->GetController() : nullptr;
            // Goes by the first selected id rather than by this entry's, so the tests hold for the
            // two selected datasets whichever entry opened the menu.
            MGeoData* owner = controller ? controller->GetGeoData().value(a.GeoId(), nullptr) : nullptr;
            MDataSource* pairSource = owner ? owner->GetDataSource() : nullptr;
            if (a.GeoId() == b.GeoId() && IsNumericDataset(pairSource, a) && IsNumericDataset(pairSource, b)) {
                // Each kind of graph of two datasets offers itself at once.
                for (const GraphKindRegistry::Kind& kind : GraphKindRegistry::Kinds()) {
                    if (kind.pairMenuText.isEmpty() || !kind.pairCommand)
                        continue;
                    QAction* action = menu->addAction(QIcon(kind.datasetMenuIcon), kind.pairMenuText);
                    action->setEnabled(Shell() != nullptr);
                    // The ids and the command are copied into the action, as the loop's variables
                    // are gone when it is triggered. Shell() is asked again at that moment, and
                    // the connection ends if this entry is deleted first.
                    connect(action, &QAction::triggered, this, [this, a, b, command = kind.pairCommand] {
                        if (ProgramServices* services = Shell())
                            command(*services, a, b);
                    });
                }
            }
        }
    }
    menu->addSeparator();
    connect(menu->addAction(selected.size() > 1 ? tr("Remove datasets") : tr("Remove dataset")), &QAction::triggered,
            this, &MDataSetItem::RemoveSelectedSets);
    if (selected.size() == 1) {
        connect(menu->addAction(tr("Rename dataset")), &QAction::triggered, this, &MDataViewItem::editItem);
        if (vector)
            connect(menu->addAction(tr("Convert data type")), &QAction::triggered, this, &MDataSetItem::ConvertDataSet);
        else if (IsNumericDataset(source, mDataId))
            connect(menu->addAction(tr("Export ASCII grid")), &QAction::triggered, this, &MDataSetItem::ExportGrdAscii);
        if (childCount() > 0)
            connect(menu->addAction(QIcon(QStringLiteral(":/file images/folder.png")), tr("New dataset folder")),
                    &QAction::triggered, this, [this] { CreateDataFolder(); });
        connect(menu->addAction(QIcon(QStringLiteral(":/file images/properties_menu.png")), tr("Properties")),
                &QAction::triggered, this, &MDataSetItem::ShowDataProperties);
    }
    return menu;
}

void MDataSetItem::AddGraphMenu(QMenu* menu, bool vector, bool points, bool dummy)
{
    auto* graphs = new QMenu(tr("Create graph"), menu);
    const bool built = Shell() != nullptr;
    for (const GraphKindRegistry::Kind& kind : GraphKindRegistry::Kinds()) {
        // A dataset on points passes all three tests, one on polygons the first two, and a raster
        // only the first. A dummy geography loses just the graphs that need points.
        const bool offered = kind.offeredOn == GraphKindRegistry::Kind::OfferedOnAny
                             || (kind.offeredOn == GraphKindRegistry::Kind::OfferedOnObjects && vector)
                             || (kind.offeredOn == GraphKindRegistry::Kind::OfferedOnPoints && points && !dummy);
        if (kind.datasetMenuText.isEmpty() || !kind.datasetCommand || !offered)
            continue;
        QAction* action = graphs->addAction(QIcon(kind.datasetMenuIcon), kind.datasetMenuText);
        action->setEnabled(built);
        connect(action, &QAction::triggered, this, [this, command = kind.datasetCommand] {
            if (ProgramServices* services = Shell())
                command(*services, mDataId, treeWidget());
        });
    }
    menu->addMenu(graphs);
}

void MDataSetItem::AddScaleConversionMenu(QMenu* menu)
{
    ControllerBase* controller = View() ? View()->GetController() : nullptr;
    if (!controller)
        return;
    auto* targets = new QMenu(tr("Scale conversion to"), menu);
    const QMap<int, MGeoData*>& geographies = controller->GetGeoData();
    // Each action carries its geography's id as data, which InterpolateTo() reads back. The
    // dataset's own geography is no target.
    for (auto it = geographies.cbegin(); it != geographies.cend(); ++it)
        if (it.key() != mDataId.GeoId())
            targets->addAction(it.value()->GetName())->setData(it.key());
    // A project with a single geography ends here, without an empty submenu.
    if (targets->actions().isEmpty()) {
        delete targets;
        return;
    }
    connect(targets, &QMenu::triggered, this, &MDataSetItem::InterpolateTo);
    menu->addMenu(targets);
}

void MDataSetItem::InterpolateTo(QAction* action)
{
    ControllerBase* controller = View() ? View()->GetController() : nullptr;
    const int target = action->data().toInt();
    // The geography can have gone since the menu was built; the lookup then gives null and nothing
    // is started.
    MGeoData* geography = controller ? controller->GetGeoData().value(target, nullptr) : nullptr;
    if (!geography)
        return;
    const TimeStamp bounds = geography->GetTimeBounds();
    // The values carry no names, so their places in the list must be kept. The dataset's id comes
    // first, the target geography third, and the target's time bounds sixth and seventh.
    const QVector<MethodParameter> parameters = {
        Integer(int(mDataId)),
        Text("No"),
        Integer(target),
        Text("No"),
        Decimal(100.0),
        Integer(bounds.startTime),
        Integer(bounds.endTime),
        Integer(0),
        Text("Nearest neighbor"),
        Integer(5),
        Decimal(1000.0),
        Text("No"),
        Integer(-1),
        Integer(16),
        Decimal(1000.0),
        Text("Variogram model"),
        Text("No"),
        Integer(-1),
        Text("No"),
    };
    controller->ShowMethod(54, QStringLiteral(":Aggregation"), parameters);
}

void MDataSetItem::CreateMap()
{
    ProgramServices* controller = Shell();
    MGeoData* geography = GetGeography();
    MDataSource* source = GetDataSource();
    if (!controller || !geography || !source)
        return;
    // The null pointer asks for a new window, where AddToMap() passes the open map that the user
    // chose.
    MMapWindow* map = nullptr;
    controller->NewMapWindow(source->GetDisplayName(mDataId), 0, geography, map, geography->GetName(), mDataId);
}

void MDataSetItem::AddToMap(QAction* action)
{
    MMapWindow* map = ChosenMap(action);
    MGeoData* geography = GetGeography();
    if (map && geography)
        Shell()->NewMapWindow(map->GetUniqueLayerName(geography), 0, geography, map, QString(), mDataId);
}

void MDataSetItem::ConvertDataSet()
{
    auto* source = qobject_cast<MVectorDataSource*>(GetDataSource());
    // The menu offers the conversion for vector geographies only, so a source of another type here
    // is an internal error.
    VELT_ASSERT_MSG(source, "ISVECTORDATA(mDataId.GeoId())");
    DatasetConversion::Run(*source, mDataId);
}

void MDataSetItem::ShowDataProperties()
{
    if (MDataSource* source = GetDataSource())
        DatasetPropertiesDlg::Show(*source, mDataId);
}

void MDataSetItem::ExportGrdAscii()
{
    const QString folder =
        QFileDialog::getExistingDirectory(treeWidget(), tr("Select a location to save the raster files"),
                                          ProcessValues::lastFolder, QFileDialog::ShowDirsOnly);
    // A null string means that the user cancelled; the last folder then stays as it was.
    if (folder.isNull())
        return;
    // The choice is shared: it is where this dialog starts next time, and WorkFolders::ForSaving()
    // considers it too.
    ProcessValues::lastFolder = folder;
    if (MGeoData* geography = GetGeography())
        AsciiGridWriter::Export(*geography, mDataId, folder);
}

MDataViewFolderItem* MDataSetItem::CreateDataFolder(const QString& name)
{
    return MDataViewFolderItem::AskForFolder(this, name);
}

void MDataSetItem::RemoveSelectedSets()
{
    if (MDataView* view = View())
        view->RemoveSelectedItems();
}

void MDataSetItem::RemoveDataset()
{
    // Removing an entry makes it vanish from the tree, so the next one moves to position i and i
    // stays. Only when the count has not changed does i go on, which lets the loop end. Geography
    // entries below are not removed here; the view shows them again after this entry is gone.
    for (int i = 0; i < childCount();) {
        MDataViewItem* item = Of(child(i));
        const int before = childCount();
        if (item && item->GetKind() == DatasetKind)
            static_cast<MDataSetItem*>(item)->RemoveDataset();
        else if (item && item->GetKind() == FolderKind)
            static_cast<MDataViewFolderItem*>(item)->RemoveFolder(false);
        if (childCount() == before)
            ++i;
    }
    if (MDataSource* source = GetDataSource()) {
        WaitCursor busy;
        // The notice of the removal leads to MDataView::DatasetsDyingSlot(), which deletes this
        // very entry, so no member may be used after the call.
        source->RemoveDatasets({ mDataId });
    }
}
