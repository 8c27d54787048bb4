#pragma once
// One entry of the spatial-weights tree: a geography (kind 0) or one of its weight or cluster sets
// (kind 1). The entry receives the commands of its own context menu.

#include <QObject>
#include <QTreeWidgetItem>

#include <memory>

class AdjacencySet;
class ProgramServices;
class MGeoData;
class MSpatialWeightsView;
class QDataStream;
class QMenu;

class MSpatialWeightsItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT

public:
    enum Kind { GeographyEntry = 0, WeightSetEntry = 1 };
    // Every entry's record takes at least its expanded byte, kind, ids and child count, so a count
    // of entries can be checked against the bytes left before any is read.
    static constexpr qint64 minimumRecordBytes = 17;

    MSpatialWeightsItem(MSpatialWeightsView* view, QTreeWidgetItem* after);
    explicit MSpatialWeightsItem(MSpatialWeightsItem* parent);
    MSpatialWeightsItem(MSpatialWeightsItem* parent, QTreeWidgetItem* after);

    int kind = GeographyEntry;
    MGeoData* mGeoData = nullptr;
    // The set's id (geography id in the high 16 bits); -1 for a geography entry.
    int setId = -1;
    // Set by Restore when the entry names a geography or set the project does not hold.
    bool stale = false;

    // The set the entry stands for, or null when the geography no longer holds it.
    AdjacencySet* Set() const;
    // Icon and tooltip of a set entry from the set's kind and contents.
    void ShowSetLook(const AdjacencySet& set);

    // The entry's menu; entries whose dialogs or windows the program lacks are disabled.
    std::unique_ptr<QMenu> CreateContextMenu();

    virtual void Save(QDataStream& stream) const;
    // One entry with its children; false when the record is damaged.
    virtual bool Restore(QDataStream& stream, int depth);

public slots:
    virtual void contextMenuRequested();

protected slots:
    virtual void ShowInMap();
    virtual void AddSet();
    virtual void RemoveSet();
    virtual void EditSet();
    virtual void Export();
    virtual void Import();
    virtual void Duplicate();

private:
    MSpatialWeightsView* View() const;
    ProgramServices* Shell() const;
    bool IsDummy() const;
};
