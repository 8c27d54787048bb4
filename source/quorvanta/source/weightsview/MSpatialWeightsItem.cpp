/*
 * Implements one tree entry: its look, its record in the project file and the commands of its
 * context menu. Save writes an entry followed by its children, and Restore reads that layout as
 * well as older ones, marking entries whose geography or set can't be found so that the caller
 * deletes them. The program's services are reached through the tree widget, so an entry outside a
 * tree has none. Adding, duplicating and removing sets change the geography, not the tree; the
 * view's listener slots then create or delete the entries.
 */
#include "weightsview/MSpatialWeightsItem.h"

#include "AdjacencySet.h"
#include "ApplicationNames.h"
#include "base/ProgramServices.h"
#include "dialogs/CreateAdjacencySetDlg.h"
#include "exporters/ExportGALDlg.h"
#include "geography/MGeoVectorData.h"
#include "MVectorDataSource.h"
#include "weightsview/MSpatialWeightsView.h"
#include "StreamVariant.h"
#include "base/TreeItemRecord.h"
#include "VersionNumbers.h"
#include "exporters/WeightsFileWriter.h"
#include "velt_error.h"

#include <QCursor>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>

#include <memory>

namespace {

// Child records nest no deeper than a geography and its sets.
constexpr int maximumDepth = 1;

// The folder of the last weight file written in this run of the program.
QString lastExportFolder;

// Without the editable, drag and drop flags an entry can be selected but not renamed or moved in
// the tree.
constexpr Qt::ItemFlags entryFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

} // namespace

// The base is built without a tree, and the entry is then inserted at an explicit index: following
// the entry at index 2, it lands at 3.
MSpatialWeightsItem::MSpatialWeightsItem(MSpatialWeightsView* view, QTreeWidgetItem* after)
    : QTreeWidgetItem(static_cast<QTreeWidget*>(nullptr))
{
    // Placed first when there is nothing to follow.
    view->insertTopLevelItem(after ? view->indexOfTopLevelItem(after) + 1 : 0, this);
    setFlags(entryFlags);
}

MSpatialWeightsItem::MSpatialWeightsItem(MSpatialWeightsItem* parent) : QTreeWidgetItem(parent)
{
    setFlags(entryFlags);
}

MSpatialWeightsItem::MSpatialWeightsItem(MSpatialWeightsItem* parent, QTreeWidgetItem* after)
    : QTreeWidgetItem(parent, after)
{
    setFlags(entryFlags);
}

// Null while the entry belongs to no tree.
MSpatialWeightsView* MSpatialWeightsItem::View() const { return qobject_cast<MSpatialWeightsView*>(treeWidget()); }

ProgramServices* MSpatialWeightsItem::Shell() const
{
    MSpatialWeightsView* view = View();
    return view ? view->GetController() : nullptr;
}

// A dummy geography's menu offers neither a new set nor the map.
bool MSpatialWeightsItem::IsDummy() const
{
    return mGeoData && mGeoData->GetMetaData()[QStringLiteral("Usage")].toString() == QLatin1String("Dummy");
}

// Looks the set up by id on each call, so the entry keeps no pointer to a set that may be removed
// meanwhile.
AdjacencySet* MSpatialWeightsItem::Set() const
{
    return mGeoData && kind == WeightSetEntry ? mGeoData->GetSpatialWeightSet(setId) : nullptr;
}

// Emptiness is shown here only for cluster sets; an empty weight set keeps the ordinary icon.
void MSpatialWeightsItem::ShowSetLook(const AdjacencySet& set)
{
    setToolTip(0, set.GetName());
    if (!set.IsClusterSet())
        setIcon(0, QIcon(QStringLiteral(":/weight set images/weightset.png")));
    else if (set.IsEmpty())
        setIcon(0, QIcon(QStringLiteral(":/data view images/emptydata.png")));
    else
        setIcon(0, QIcon(QStringLiteral(":/weight set images/clusterset.png")));
}

void MSpatialWeightsItem::Save(QDataStream& stream) const
{
    write(stream);
    // These fields take 1 + 4 * 4 = 17 bytes, the minimum against which child counts are checked
    // on reading. A geography id of -1 stands for an entry without a geography.
    stream << qint8(isExpanded() ? 1 : 0) << qint32(kind) << qint32(mGeoData ? mGeoData->GetId() : -1) << qint32(setId)
           << qint32(childCount());
    for (int i = 0; i < childCount(); ++i) {
        auto* child = dynamic_cast<MSpatialWeightsItem*>(this->child(i));
        VELT_ASSERT_MSG(child, "switem");
        child->Save(stream);
    }
}

// Reads the fields in the order Save writes them, so the two must change together, with a version
// branch for each difference. False means a damaged record; a geography or set that can't be found
// is no damage, and reading goes on so that the stream ends up behind the entry.
bool MSpatialWeightsItem::Restore(QDataStream& stream, int depth)
{
    const int version = loadingVersionNumber;
    if (version >= 120000) {
        if (!TreeItemRecord::Read(stream, *this))
            return false;
    } else {
        // Records before version 120000 hold just a text and a pixmap where newer ones hold the
        // item's full data.
        QString text;
        QPixmap icon;
        stream >> text;
        if (stream.status() != QDataStream::Ok || !StreamVariant::ReadPixmap(stream, icon))
            return false;
        setText(0, text);
        setIcon(0, QIcon(icon));
    }
    qint8 expanded = 0;
    qint32 storedKind = 0;
    qint32 geographyId = 0;
    stream >> expanded >> storedKind >> geographyId;
    if (stream.status() != QDataStream::Ok || (storedKind != GeographyEntry && storedKind != WeightSetEntry))
        return false;
    setExpanded(expanded != 0);
    kind = storedKind;
    ProgramServices* controller = Shell();
    // Without services no geography can be looked up, so the entry turns stale.
    mGeoData = controller ? controller->GetGeography(geographyId) : nullptr;
    // An entry naming a geography or set the project no longer holds is left out after reading.
    stale = mGeoData == nullptr;
    if (version >= 120000) {
        qint32 id = -1;
        stream >> id;
        setId = id;
    } else if (kind == WeightSetEntry && mGeoData) {
        // Older files named the set only by its text: the first set of that name.
        setId = -1;
        for (int id : mGeoData->GetSpatialWeightsIds())
            if (mGeoData->GetSpatialWeightSet(id)->GetName() == text(0)) {
                setId = id;
                break;
            }
    }
    // View() can't be null here, because the geography was found through Shell(), which needs the
    // view.
    if (kind == GeographyEntry && mGeoData)
        View()->Listen(mGeoData);
    // Records before version 107000 carry one more byte here; unless it is consumed, the child
    // count would be read from the wrong position.
    if (version < 107000) {
        qint8 ignored = 0;
        stream >> ignored;
    }
    // Only the icon for empty sets is replaced; otherwise the icon read from the record stays.
    if (kind == WeightSetEntry && mGeoData) {
        const AdjacencySet* set = mGeoData->GetSpatialWeightSet(setId);
        if (!set)
            stale = true;
        else if (set->IsEmpty() && (set->IsClusterSet() || set->IsCustom()))
            setIcon(0, QIcon(QStringLiteral(":/data view images/emptydata.png")));
        setToolTip(0, text(0));
    }
    // The count is checked before any child is made: with 170 bytes left, at most 170 / 17 = 10
    // children pass. An entry at depth 0 may have children and one at depth 1 may not, which also
    // bounds the recursion.
    qint32 children = 0;
    stream >> children;
    if (stream.status() != QDataStream::Ok || children < 0
        || children > stream.device()->bytesAvailable() / minimumRecordBytes || (children > 0 && depth >= maximumDepth))
        return false;
    QTreeWidgetItem* after = nullptr;
    for (qint32 i = 0; i < children; ++i) {
        auto* child = after ? new MSpatialWeightsItem(this, after) : new MSpatialWeightsItem(this);
        if (!child->Restore(stream, depth + 1))
            return false;
        // A stale child had to be read in full to move the stream past it, so it is deleted only
        // now. The next child then follows the last one kept.
        if (child->stale)
            delete child;
        else
            after = child;
    }
    return true;
}

void MSpatialWeightsItem::contextMenuRequested()
{
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    // The chosen command runs inside exec, and Remove deletes this entry, so no member may be used
    // after it returns.
    menu->exec(QCursor::pos());
}

std::unique_ptr<QMenu> MSpatialWeightsItem::CreateContextMenu()
{
    auto menu = std::make_unique<QMenu>(View());
    // Entries whose windows and dialogs the program does not have yet are shown disabled.
    auto add = [&menu, this](const QString& text, const char* slot, bool built) {
        QAction* action = menu->addAction(text);
        action->setEnabled(built);
        // The slots are named by text, so a name that matches no declared slot shows up only at
        // run time, as a failed connection.
        connect(action, SIGNAL(triggered()), this, slot);
    };
    const bool vector = mGeoData && Shell() && Shell()->GetVectorGeography(mGeoData->GetId());
    if (kind == GeographyEntry) {
        if (!IsDummy())
            add(tr("Define new spatial weight set"), SLOT(AddSet()), true);
        if (vector)
            add(tr("Import GAL/GWT file"), SLOT(Import()), true);
        return menu;
    }
    if (!IsDummy())
        add(tr("Show in map"), SLOT(ShowInMap()), Shell() != nullptr);
    // From here on the entry is a set entry, and the commands below need its set to exist.
    const AdjacencySet* set = Set();
    VELT_ASSERT_MSG(set, "adjset");
    if (!set->IsCustom())
        add(tr("Edit"), SLOT(EditSet()), true);
    add(tr("Duplicate"), SLOT(Duplicate()), true);
    const bool vectorSource = mGeoData->GetDataSource() && mGeoData->GetDataSource()->GetType() == 1;
    // An empty custom set gets no Export, while an empty set that isn't custom still does.
    if (vectorSource && !(set->IsCustom() && set->IsEmpty()))
        add(tr("Export"), SLOT(Export()), true);
    add(tr("Remove"), SLOT(RemoveSet()), true);
    return menu;
}

void MSpatialWeightsItem::ShowInMap()
{
    if (ProgramServices* controller = Shell(); controller && Set())
        controller->ShowWeightSetInNewMap(mGeoData, setId, text(0));
}

void MSpatialWeightsItem::AddSet()
{
    CreateAdjacencySetDlg dialog(mGeoData, false);
    // The dialog is opened only if it has a set to work on, and the set goes to the geography only
    // when the user accepts.
    if (dialog.mWeightSet && dialog.exec() == QDialog::Accepted)
        mGeoData->AddSpatialWeightSet(dialog.mWeightSet);
}

void MSpatialWeightsItem::EditSet()
{
    AdjacencySet* set = Set();
    VELT_ASSERT_MSG(set, "set");
    // The dialog works on the set itself, so the name is copied beforehand to tell whether it
    // changed.
    const QString before = set->GetName();
    CreateAdjacencySetDlg dialog(mGeoData, set);
    if (dialog.exec() == QDialog::Accepted && set->GetName() != before)
        setText(0, set->GetName());
}

void MSpatialWeightsItem::RemoveSet()
{
    // View, geography and id are copied to locals because the entry is destroyed during the
    // removal; members can't be read after it.
    MSpatialWeightsView* view = View();
    MGeoData* geography = mGeoData;
    const int id = setId;
    // The removal signal deletes this entry.
    geography->RemoveSpatialWeightSet(id);
    if (view)
        view->MarkProjectDirty();
}

void MSpatialWeightsItem::Duplicate() { mGeoData->DuplicateSpatialWeightSet(setId); }

// The menu offers this only when the same vector lookup succeeds, which is why a null result is
// asserted against.
void MSpatialWeightsItem::Import()
{
    ProgramServices* controller = Shell();
    auto* vector = controller ? controller->GetVectorGeography(mGeoData->GetId()) : nullptr;
    VELT_ASSERT_MSG(vector, "gvd");
    controller->commandImportSpatialWeights(vector);
}

void MSpatialWeightsItem::Export()
{
    AdjacencySet* set = Set();
    VELT_ASSERT_MSG(set, "set");
    ExportGALDlg dialog(set, text(0));
    dialog.mStartFolder = lastExportFolder;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Remembered as soon as the dialog is accepted, before writing, so a failed write changes the
    // folder too.
    lastExportFolder = QFileInfo(dialog.mFileName).absolutePath();
    auto* vector = dynamic_cast<MGeoVectorData*>(mGeoData);
    VELT_ASSERT_MSG(vector, "vdata");
    const bool useIds = dialog.UseIdDataset();
    // -1 stands for no id dataset.
    const int idDataset = useIds ? dialog.mIdDataset : -1;
    // The ids must match the objects in number: a geography of 50 objects needs 50 values in the
    // id dataset at the chosen time.
    VELT_ASSERT_MSG(!useIds
                        || int(vector->GetObjectCount())
                               == vector->GetVectorDataSource()->GetDataCount(idDataset, 0, dialog.mTime),
                    "!useIdDataset or objectCount == vds->GetDataCount(dlg.mIdDataset, 0, dlg.mTime)");
    WeightsFileWriter writer(*set, *vector, dialog.mTime, idDataset);
    // Any format text other than "GAL" selects GWT.
    const auto format = dialog.Format() == QLatin1String("GAL") ? WeightsFileWriter::Gal : WeightsFileWriter::Gwt;
    const WeightsFileWriter::Result result = writer.Write(dialog.mFileName, format);
    // Success is silent; only these two results bring up a message.
    if (result == WeightsFileWriter::CannotOpen)
        QMessageBox::warning(treeWidget(), applicationName, tr("Couldn't open file for writing"), QMessageBox::Ok);
    else if (result == WeightsFileWriter::BlankInId)
        QMessageBox::warning(treeWidget(), applicationName,
                             tr("The id \"%1\" is empty or contains a blank, which GAL and GWT files can't hold. "
                                "Choose another id dataset.")
                                 .arg(writer.BlankId()),
                             QMessageBox::Ok);
}
