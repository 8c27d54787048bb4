/*
 * Implements the entries of the variogram models tree, which stand for geographies, datasets and
 * models, and writes them to and reads them from a project stream. A record holds the entry's
 * texts, then its fixed fields, then the records of its children, and saving, restoring and
 * skipping must all keep to that order. Restoring resolves ids against the open project and drops
 * entries that no longer fit it, while the stream status separates such a drop from damaged data.
 * The menu commands change models through the geography's data source.
 */
#include "variogram/VariogramModelItem.h"

#include "variogram/MVariogramModelsView.h"
#include "base/ErrorReporting.h"
#include "base/ProgramServices.h"
#include "base/TreeItemRecord.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MDataSource.h"
#include "Kestrels.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "VariogramModel.h"
#include "velt_error.h"

#include <QCursor>
#include <QDataStream>
#include <QInputDialog>
#include <QMenu>

#include <optional>

namespace {

// Fewer objects than this make no variogram.
constexpr unsigned kLeastObjects = 3;

// An item record takes at least its texts' two counts and the six fields after them.
constexpr qint64 kLeastRecordBytes = 4 + 4 + 1 + 5 * 4;

} // namespace

// All four constructors set the same flags. They leave out the dragging, dropping and checking
// that Qt allows a tree item by default, so the user cannot rearrange the entries.
VariogramModelItem::VariogramModelItem(QTreeWidget* view, QTreeWidgetItem* after) : QTreeWidgetItem(view, after, 0)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

VariogramModelItem::VariogramModelItem(QTreeWidgetItem* parent) : QTreeWidgetItem(parent, 0)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

VariogramModelItem::VariogramModelItem(QTreeWidgetItem* parent, QTreeWidgetItem* after)
    : QTreeWidgetItem(parent, after, 0)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

VariogramModelItem::VariogramModelItem(QTreeWidget* view) : QTreeWidgetItem(view, 0)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

// An empty optional means that the view does not list such an entry, as with a geography of lines
// or an unknown data type. A missing geography is a different case and gives a null icon, so that
// RestoreAt can tell the two apart.
std::optional<QIcon> VariogramModelItem::PictureOf(int kind, MGeoData* geography, const DataId& dataset)
{
    if (kind == Model)
        return QIcon(QStringLiteral(":/weight set images/variogram model.png"));
    // The cast also gives null for a null geography, so the code below this test can use the
    // pointer freely.
    auto* vector = qobject_cast<MVectorData*>(geography);
    if (!vector || kind == NonConditioned)
        return geography ? QIcon(QStringLiteral(":/data view images/raster.png")) : QIcon();
    if (kind == Geography) {
        const GeoTypes type = vector->GetKestrels() ? vector->GetKestrels()->GetGeographyType() : GeoNone;
        if (type == GeoPoints)
            return QIcon(QStringLiteral(":/data view images/point.png"));
        if (type == GeoPolygons)
            return QIcon(QStringLiteral(":/data view images/polygon.png"));
        return std::nullopt;
    }
    int type = 0;
    // The type starts at 0, which matches no case: a dataset whose type is not filled in ends
    // without a picture.
    geography->GetDataSource()->GetDataType(int(dataset), type);
    switch (type) {
    case 1: return QIcon(QStringLiteral(":/data view images/decimaldata.png"));
    case 2: return QIcon(QStringLiteral(":/data view images/integerdata.png"));
    case 4: return QIcon(QStringLiteral(":/data view images/stringdata.png"));
    }
    return std::nullopt;
}

// The strict form of PictureOf, for entries that must have a picture: a missing one is an internal
// error here, whereas RestoreAt asks PictureOf itself and leaves the entry out.
QIcon VariogramModelItem::Icon(int kind, MGeoData* geography, const DataId& dataset)
{
    const std::optional<QIcon> picture = PictureOf(kind, geography, dataset);
    if (!picture && kind == Geography)
        VELT_FAIL("Invalid geography type");
    if (!picture)
        VELT_FAIL("Invalid data type");
    return *picture;
}

// Null while the item is in no tree, or in a tree that is not the models view; the commands check
// for this.
MVariogramModelsView* VariogramModelItem::View() const { return qobject_cast<MVariogramModelsView*>(treeWidget()); }

void VariogramModelItem::Save(QDataStream& stream) const
{
    // The icon follows from the kind, and is set again when the item is read: the record keeps no
    // pictures.
    QTreeWidgetItem values(*this);
    // Cleared on the copy, so the entry on the screen keeps its icon.
    values.setData(0, Qt::DecorationRole, QVariant());
    values.write(stream);
    // The order and the widths must match ReadFields, and kLeastRecordBytes must follow if a field
    // is added. A missing geography is written as -1, and the child count comes last because the
    // children's records follow it directly.
    stream << qint8(isExpanded() ? 1 : 0) << qint32(mKind) << qint32(mGeoData ? mGeoData->GetId() : -1) << mDataId
           << qint32(mModelId) << qint32(childCount());
    for (int i = 0; i < childCount(); ++i) {
        auto* child = dynamic_cast<const VariogramModelItem*>(this->child(i));
        VELT_ASSERT_MSG(child, "vmitem");
        child->Save(stream);
    }
}

// The entry's texts come through the checked reader: a damaged count in a project file must not make
// Qt's own reader reserve memory the file cannot fill.
bool VariogramModelItem::ReadTexts(QDataStream& stream, QTreeWidgetItem& item)
{
    if (TreeItemRecord::Read(stream, item))
        return true;
    // Marks the stream as damaged, which the callers need: RestoreAt also returns false for an
    // entry it merely leaves out, and only the status tells the two apart.
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

// The fixed part of a record, read in one place so that restoring and skipping consume the same
// bytes.
struct VariogramModelItem::Fields
{
    qint8 expanded = 0;
    qint32 kind = -1, geography = -1, model = -1, children = 0;
    DataId dataset;
};

bool VariogramModelItem::ReadFields(QDataStream& stream, int level, Fields& f)
{
    stream >> f.expanded >> f.kind >> f.geography >> f.dataset >> f.model >> f.children;
    if (stream.status() != QDataStream::Ok)
        return false;
    // The child count is checked against what the stream can still hold: with 290 bytes left and
    // at least 29 bytes per record, a count of 11 is refused before any child is created. The
    // level limit bounds the recursion, so an entry at the deepest level may have no children.
    if (f.kind < NonConditioned || f.kind > Model || f.children < 0
        || f.children > stream.device()->bytesAvailable() / kLeastRecordBytes
        || (f.children > 0 && level >= kDeepestLevel)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

// False has two meanings: with the stream status still Ok, the entry was left out but its whole
// record was read, and reading can go on; otherwise the stream is unusable.
bool VariogramModelItem::Restore(QDataStream& stream) { return RestoreAt(stream, 1); }

bool VariogramModelItem::RestoreAt(QDataStream& stream, int level)
{
    if (!ReadTexts(stream, *this))
        return false;
    Fields f;
    if (!ReadFields(stream, level, f))
        return false;
    const qint32 kind = f.kind, geography = f.geography, model = f.model, children = f.children;
    const qint8 expanded = f.expanded;
    const DataId dataset = f.dataset;
    mKind = kind;
    mDataId = dataset;
    mModelId = model;
    // The stored geography id is turned back into a pointer through the project's geographies, so
    // these must be loaded before the tree. Without a controller, or with an unknown id, the
    // pointer stays null.
    const ControllerBase* program = InstalledController();
    mGeoData = geography >= 0 && program ? program->GetGeoData().value(geography, nullptr) : nullptr;
    // An entry of a geography the project does not hold could only fail later: it goes, with a line
    // in the log, once its children have been read past.
    const bool lost = kind != NonConditioned && !mGeoData && !(kind == Model && mDataId == -1);
    // So does one that the view could not picture: a geography of lines, a dataset the geography
    // does not hold or of a type the view does not list.
    const std::optional<QIcon> picture = PictureOf(mKind, mGeoData, mDataId);
    // Lost comes first, so that an entry without its geography is logged for that reason and not
    // for its dataset.
    const bool unlisted = !lost && !picture;
    if (kind == Model)
        setToolTip(0, text(0));
    // The record keeps the name the dataset had when it was written, which a rename the tree did
    // not hear of may have changed since.
    const MDataSource* source = mGeoData ? mGeoData->GetDataSource() : nullptr;
    if (kind == Dataset && source && source->GetDataset(mDataId))
        setText(0, source->GetDisplayName(mDataId));
    // For a missing geography PictureOf returns a null icon, which is not worth setting; a model
    // has its picture without a geography.
    if (picture && (mGeoData || kind == Model))
        setIcon(0, *picture);
    // The last child that was kept. New children are inserted after it, so the saved order
    // survives when some in between are left out.
    QTreeWidgetItem* previous = nullptr;
    for (qint32 i = 0; i < children; ++i) {
        auto* child = previous ? new VariogramModelItem(this, previous)
                               : new VariogramModelItem(static_cast<QTreeWidgetItem*>(this));
        if (!child->RestoreAt(stream, level + 1)) {
            // Deleting the child also takes it out of this item, together with any children it had
            // already restored.
            delete child;
            // With the status still Ok the child was only left out and its record fully read, so
            // the stream stands at the next sibling. Any other status ends the whole restore.
            if (stream.status() != QDataStream::Ok)
                return false;
            continue;
        }
        previous = child;
    }
    // Decided only after the loop, because returning earlier would leave the children's records
    // unread and the next entry would be read from the wrong place.
    if (lost || unlisted) {
        if (ControllerBase* controller = InstalledController())
            controller->AddToLog(lost ? QStringLiteral("The variogram models view left out \"%1\": the project has no "
                                                       "geography %2.")
                                            .arg(text(0))
                                            .arg(geography)
                                      : QStringLiteral("The variogram models view left out \"%1\": geography %2 holds "
                                                       "no dataset %3 that the view lists.")
                                            .arg(text(0))
                                            .arg(geography)
                                            .arg(int(mDataId)),
                                 false);
        return false;
    }
    // Expansion shows only once the item is in its view.
    setExpanded(expanded != 0);
    return true;
}

// Reads past an entry and all its children without adding anything to a tree or looking up a
// geography. The same checks apply as in Restore, so damaged data is refused here too.
bool VariogramModelItem::Skip(QDataStream& stream) { return SkipAt(stream, 1); }

bool VariogramModelItem::SkipAt(QDataStream& stream, int level)
{
    // Takes the texts only to move the stream forward, and goes away with this call.
    QTreeWidgetItem item;
    if (!ReadTexts(stream, item))
        return false;
    Fields f;
    if (!ReadFields(stream, level, f))
        return false;
    for (qint32 i = 0; i < f.children; ++i)
        if (!SkipAt(stream, level + 1))
            return false;
    return true;
}

// The commands that open the model dialog are greyed out when the view has been given none;
// renaming, duplicating and removing work without it. Entries of the remaining kind get no menu.
void VariogramModelItem::contextMenuRequested()
{
    MVariogramModelsView* view = View();
    if (!view)
        return;
    QMenu menu(view);
    const bool dialog = bool(view->GetModelDialog());
    if (mKind == Geography || mKind == Dataset) {
        menu.addAction(tr("Define new variogram model"), this, &VariogramModelItem::AddModel)->setEnabled(dialog);
    } else if (mKind == Model) {
        menu.addAction(tr("View"), this, &VariogramModelItem::EditModel)->setEnabled(dialog);
        menu.addAction(tr("Rename"), this, &VariogramModelItem::Rename);
        menu.addAction(tr("Duplicate"), this, &VariogramModelItem::DuplicateModel);
        menu.addAction(tr("Remove"), this, &VariogramModelItem::RemoveModel);
    } else {
        return;
    }
    menu.exec(QCursor::pos());
}

void VariogramModelItem::AddModel()
{
    MVariogramModelsView* view = View();
    if (!view || !mGeoData)
        return;
    ErrorReporting::RunCommand(tr("in the variogram model dialog"), [&] {
        // Checked before the dialog opens, so that the user does not fill in a model that could
        // not be computed: two objects are refused, three are accepted.
        if (mGeoData->GetObjectCount() < kLeastObjects) {
            if (ProgramServices::warningBox)
                ProgramServices::warningBox(tr("Invalid geography"),
                                            tr("There are too few objects in the selected geography to create a "
                                               "variogram model"));
            return;
        }
        const MVariogramModelsView::ModelDialog dialog = view->GetModelDialog();
        if (!dialog)
            return;
        // The null model asks for a new one. From a dataset entry the dialog gets that dataset,
        // from a geography entry a default DataId. An empty result stores nothing.
        std::optional<VariogramModel> made = dialog(*mGeoData, nullptr, mKind == Dataset ? mDataId : DataId(), view);
        // Stored under the dataset in the returned model, which need not be the one this entry
        // stands for.
        if (made)
            mGeoData->GetDataSource()->AddVariogramModel(made->datasetId, *made);
    });
}

void VariogramModelItem::EditModel()
{
    MVariogramModelsView* view = View();
    if (!view || !mGeoData || mKind != Model)
        return;
    ErrorReporting::RunCommand(tr("in the variogram model dialog"), [&] {
        const MVariogramModelsView::ModelDialog dialog = view->GetModelDialog();
        VariogramModel model;
        // The model is fetched afresh from the data source by dataset and id, since the entry
        // holds only these keys and no copy of the model.
        if (!dialog || !mGeoData->GetDataSource()->GetVariogramModel(mDataId, mModelId, model))
            return;
        std::optional<VariogramModel> made = dialog(*mGeoData, &model, DataId(), view);
        if (!made)
            return;
        // The returned model gets the id of the entry's own model, so that the replacement hits
        // that model and the entry's key stays valid.
        made->id = mModelId;
        mGeoData->GetDataSource()->ReplaceVariogramModel(mDataId, *made);
    });
}

void VariogramModelItem::Rename()
{
    MVariogramModelsView* view = View();
    if (!view || !mGeoData)
        return;
    bool confirmed = false;
    const QString name =
        QInputDialog::getText(view, tr("Model name"), tr("New model name:"), QLineEdit::Normal, text(0), &confirmed,
                              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Cancelling and confirming an empty name both leave the old name in place.
    if (!confirmed || name.isEmpty())
        return;
    setText(0, name);
    VariogramModel model;
    if (!mGeoData->GetDataSource()->GetVariogramModel(mDataId, mModelId, model))
        return;
    // Only the name changes: the stored model is fetched whole and written back, so its other
    // contents are kept.
    model.name = name;
    mGeoData->GetDataSource()->ReplaceVariogramModel(mDataId, model);
}

// Acts on the view's selection and not on this entry alone, so several selected models go
// together.
void VariogramModelItem::RemoveModel()
{
    if (MVariogramModelsView* view = View())
        view->RemoveSelectedModels();
}

// The copying is left to the data source; this entry and its keys stay as they are.
void VariogramModelItem::DuplicateModel()
{
    if (mGeoData)
        mGeoData->GetDataSource()->DuplicateVariogramModel(mDataId, mModelId);
}
