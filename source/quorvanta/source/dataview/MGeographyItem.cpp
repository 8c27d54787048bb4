/*
 * Ties a tree item to a geography of the project and offers the commands that suit it. The context
 * menu is built from the geography's class, its data source and its selection, and most commands
 * hand the work to the program's controller with the geography or its id. A rename is written to
 * the geography, and the record stores only its id, which Restore looks up again. The geography
 * pointer can be null, and several commands rely on the menu not offering them in that case.
 */
#include "dataview/MGeographyItem.h"

#include "ApplicationNames.h"
#include "base/ProgramServices.h"
#include "exporters/ExportCommands.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "dataview/MDataView.h"
#include "dataview/MDataViewFolderItem.h"
#include "geography/MGeoRasterData.h"
#include "geography/MGeoVectorData.h"
#include "map/MMapWindow.h"
#include "dialogs/NewDatasetDlg.h"
#include "Kestrels.h"
#include "velt_error.h"

#include <QDataStream>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>

MGeographyItem::MGeographyItem(QTreeWidget* tree) : MDataViewItem(GeographyKind, tree) {}

MGeographyItem::MGeographyItem(QTreeWidgetItem* parent) : MDataViewItem(GeographyKind, parent) {}

MGeographyItem::MGeographyItem(QTreeWidget* tree, QTreeWidgetItem* preceding)
    : MDataViewItem(GeographyKind, tree, preceding)
{
}

MGeographyItem::MGeographyItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding)
    : MDataViewItem(GeographyKind, parent, preceding)
{
}

// Unregisters here, while the object is still a complete MGeographyItem; the signal of the base
// destructor comes only afterwards.
MGeographyItem::~MGeographyItem()
{
    if (MDataView* view = View())
        view->Unregister(this);
}

void MGeographyItem::SetGeography(MGeoData* geography)
{
    // Set before Register, so that the tree is handed an item that already knows its geography.
    // Null only clears the pointer and leaves the tree's register untouched.
    mGeoData = geography;
    if (MDataView* view = View(); view && geography)
        view->Register(this, geography);
}

void MGeographyItem::Save(QDataStream& stream)
{
    MDataViewItem::Save(stream);
    // An item without a geography is stored with -1, which keeps the record's layout the same for
    // every geography item.
    stream << qint32(mGeoData ? mGeoData->GetId() : -1);
}

void MGeographyItem::Restore(QDataStream& stream)
{
    MDataViewItem::Restore(stream);
    qint32 id = -1;
    stream >> id;
    ControllerBase* controller = View() ? View()->GetController() : nullptr;
    // An id the project does not hold gives null. Unlike SetGeography, this does not register the
    // item with the tree.
    mGeoData = controller ? controller->GetGeoData().value(id, nullptr) : nullptr;
}

void MGeographyItem::ItemTextChanged()
{
    // The call comes for other changes of the item's data as well, such as a new icon. Equal names
    // end here, so neither that nor a text taken from the geography itself marks the project
    // dirty.
    if (!mGeoData || mGeoData->GetName() == text(0))
        return;
    mGeoData->SetName(text(0));
    if (MDataView* view = View())
        view->MarkProjectDirty();
}

bool MGeographyItem::IsVector() const { return qobject_cast<MGeoVectorData*>(mGeoData) != nullptr; }

bool MGeographyItem::IsDummy() const
{
    return mGeoData && mGeoData->GetMetaData()[QStringLiteral("Usage")].toString() == QLatin1String("Dummy");
}

bool MGeographyItem::HasSelectedObjects() const
{
    MAttributes* layers = mGeoData ? mGeoData->GetAttributes(0) : nullptr;
    if (!layers)
        return false;
    // Stops at the first object whose value is not zero. With nothing selected it visits all
    // objects, and it runs each time the menu of a vector geography is built.
    for (unsigned i = 0; i < mGeoData->GetObjectCount(); ++i)
        if (layers->GetAttribute(1, i))
            return true;
    return false;
}

QMenu* MGeographyItem::CreateContextMenu()
{
    // Entries whose windows and dialogs the program does not have yet are shown disabled.
    auto* menu = new QMenu;
    // The built argument decides whether the entry is enabled. The menu has no parent, so it lives
    // until ShowContextMenu deletes it.
    auto add = [menu](const QString& text, const char* icon, bool built) {
        QAction* action = icon ? menu->addAction(QIcon(QString::fromLatin1(icon)), text) : menu->addAction(text);
        action->setEnabled(built);
        return action;
    };
    // Without a geography both casts give null, and dummy is false as well. The menu then holds
    // only the folder, rename and remove entries and a disabled "Properties".
    const bool vector = IsVector();
    const bool raster = qobject_cast<MGeoRasterData*>(mGeoData) != nullptr;
    const bool dummy = IsDummy();
    MDataSource* source = mGeoData ? mGeoData->GetDataSource() : nullptr;
    if (!dummy && (vector || (source && !source->IsEmpty())))
        connect(add(tr("Create map"), ":/visualization images/map.png", Shell() != nullptr), &QAction::triggered, this,
                &MGeographyItem::CreateMap);
    // A vector geography qualifies even without datasets; any other needs at least one dataset id
    // in its source. NewMapMenu returns null when no map is open, and the submenu is then left
    // out.
    if (!dummy && (vector || (source && !source->GetDatasetIds().isEmpty())))
        if (QMenu* maps = NewMapMenu(menu)) {
            connect(maps, &QMenu::triggered, this, &MGeographyItem::AddToMap);
            menu->addMenu(maps);
        }
    if (vector) {
        ProgramServices* controller = Shell();
        // The static_cast holds because vector is true only when the qobject_cast in IsVector
        // succeeded.
        auto* geography = static_cast<MGeoVectorData*>(mGeoData);
        connect(add(tr("View table"), ":/visualization images/table.png", controller != nullptr), &QAction::triggered,
                this, &MGeographyItem::ViewTable);
        if (!dummy)
            connect(add(tr("Export geography"), ":/file images/export.png",
                        controller && ExportCommands::GeographyExportAvailable()),
                    &QAction::triggered, this,
                    [controller, geography] { controller->commandExportShapeFile(geography); });
        // Offered for a dummy geography too, unlike the geography export above. The lambda uses
        // the controller unchecked, since the entry is disabled when there is none.
        connect(add(tr("Export datasets"), ":/file images/export.png",
                    controller && ExportCommands::DatasetExportAvailable()),
                &QAction::triggered, this, [controller, geography] { controller->commandExportDatasets(geography); });
        connect(add(tr("Derive new dataset"), ":/data view images/calculator.png", true), &QAction::triggered, this,
                [this] { NewDatasetDlg::Run(View()->GetController()->GetGeoData(), mGeoData->GetId()); });
        connect(add(tr("Create matching grid"), ":/data view images/grid.png", Shell() != nullptr), &QAction::triggered,
                this, &MGeographyItem::MakeGridGeography);
        const Kestrels* store = static_cast<MGeoVectorData*>(mGeoData)->GetKestrels();
        if (store && store->GetGeographyType() == 2)
            connect(add(tr("Create centroid geography"), ":/data view images/point.png", Shell() != nullptr),
                    &QAction::triggered, this, &MGeographyItem::MakeCentroidGeography);
        if (HasSelectedObjects())
            connect(add(tr("Remove selected objects"), nullptr, Shell() != nullptr), &QAction::triggered, this,
                    &MGeographyItem::RemoveSelectedObjects);
    } else if (raster) {
        connect(add(tr("Create matching grid"), ":/data view images/grid.png", Shell() != nullptr), &QAction::triggered,
                this, &MGeographyItem::MakeGridGeography);
    }
    connect(add(tr("New dataset folder"), ":/file images/folder.png", true), &QAction::triggered, this,
            [this] { CreateDataFolder(); });
    connect(add(tr("Rename"), nullptr, true), &QAction::triggered, this, &MDataViewItem::editItem);
    // The lambda keeps the checked flag of triggered away from confirm, which would otherwise be
    // false and skip the question.
    connect(add(tr("Remove"), nullptr, true), &QAction::triggered, this, [this] { RemoveGeography(); });
    connect(add(tr("Properties"), ":/file images/properties_menu.png", source && Shell() != nullptr),
            &QAction::triggered, this, &MGeographyItem::ShowDataProperties);
    return menu;
}

void MGeographyItem::CreateMap()
{
    ProgramServices* controller = Shell();
    if (!controller || !mGeoData)
        return;
    MMapWindow* map = nullptr;
    // The map pointer is null here, while AddToMap passes the chosen window through the same call,
    // with an empty string in place of the second name.
    controller->NewMapWindow(mGeoData->GetName(), 0, mGeoData, map, mGeoData->GetName(), DataId());
}

void MGeographyItem::AddToMap(QAction* action)
{
    MMapWindow* map = ChosenMap(action);
    // Shell() needs no check of its own: ChosenMap returns a map only when there is a controller.
    if (map && mGeoData)
        Shell()->NewMapWindow(mGeoData->GetName(), 0, mGeoData, map, QString(), DataId());
}

void MGeographyItem::ViewTable()
{
    // The menu offers this for vector geographies only; another caller has to keep to that, or the
    // assertion fails.
    auto* vector = qobject_cast<MGeoVectorData*>(mGeoData);
    VELT_ASSERT_MSG(vector, "gvd");
    if (ProgramServices* controller = Shell())
        controller->CreateTableWindow(vector);
}

void MGeographyItem::ShowDataProperties()
{
    ProgramServices* controller = Shell();
    if (controller && mGeoData && mGeoData->GetDataSource())
        controller->ShowGeographyProperties(mGeoData->GetDataSource(), treeWidget());
}

void MGeographyItem::RemoveGeography(bool confirm)
{
    if (confirm) {
        QMessageBox box(QMessageBox::Warning, applicationName, tr("Delete geography and its subitems?"),
                        QMessageBox::Ok | QMessageBox::Cancel, treeWidget());
        box.setDefaultButton(QMessageBox::Ok);
        if (box.exec() != QMessageBox::Ok)
            return;
    }
    // Geographies directly below go first, each clearing its own nested ones before itself and
    // without asking again. If a child stays, for example because it has no geography, the index
    // moves past it, so the loop ends.
    for (int i = 0; i < childCount();) {
        MDataViewItem* item = Of(child(i));
        const int before = childCount();
        if (item && item->GetKind() == GeographyKind)
            static_cast<MGeographyItem*>(item)->RemoveGeography(false);
        if (childCount() == before)
            ++i;
    }
    ControllerBase* controller = View() ? View()->GetController() : nullptr;
    // The item does not delete itself, as a folder does; it only asks the controller to remove the
    // geography. The item may be gone when the call returns, so nothing follows it.
    if (mGeoData && controller)
        controller->RemoveGeography(mGeoData->GetId());
}

void MGeographyItem::MakeGridGeography()
{
    // Needs a geography, since mGeoData is used unchecked. The menu offers the command only for
    // vector and raster geographies, where the pointer is set.
    if (ProgramServices* controller = Shell())
        controller->CreateGridGeography(mGeoData->GetId());
}

void MGeographyItem::MakeCentroidGeography()
{
    // The same precondition holds here; the menu adds this command only inside its vector branch.
    if (ProgramServices* controller = Shell())
        controller->CreateCentroidGeography(mGeoData->GetId());
}

MDataViewFolderItem* MGeographyItem::CreateDataFolder(const QString& name)
{
    return MDataViewFolderItem::AskForFolder(this, name);
}

void MGeographyItem::RemoveSelectedObjects()
{
    // Whether anything is selected is not tested here. The menu does that through
    // HasSelectedObjects before it adds the entry.
    auto* vector = qobject_cast<MGeoVectorData*>(mGeoData);
    VELT_ASSERT_MSG(vector, "gvd");
    if (ProgramServices* controller = Shell())
        controller->RemoveObjects(vector);
}
