#pragma once
// One entry of the variogram models view: a geography, a dataset with models, or a model, naming
// what it shows by ids; the models themselves live in the geographies' data sources. Items read
// and write themselves, with their children, in the view's project record.

#include "DataId.h"

#include <QIcon>
#include <QObject>
#include <QTreeWidgetItem>

#include <optional>

class MGeoData;
class MVariogramModelsView;
class QDataStream;
class QTreeWidget;

class VariogramModelItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT

public:
    enum Kind { NonConditioned = 0, Geography = 1, Dataset = 2, Model = 3 };

    // At the front of the view's top level when after is null, else after it.
    VariogramModelItem(QTreeWidget* view, QTreeWidgetItem* after);
    explicit VariogramModelItem(QTreeWidgetItem* parent);
    VariogramModelItem(QTreeWidgetItem* parent, QTreeWidgetItem* after);
    explicit VariogramModelItem(QTreeWidget* view);

    virtual void Save(QDataStream& stream) const;
    // False when the record is damaged or names a geography the project lacks: the caller drops the
    // item. The children whose geography is gone are dropped here.
    virtual bool Restore(QDataStream& stream);
    // Reads past one item record and its children's; false when it is damaged.
    static bool Skip(QDataStream& stream);
    // The view nests three levels (geography, dataset, model; or the hidden heading and its
    // models); a record nested deeper than this is damaged.
    static constexpr int kDeepestLevel = 8;
    // The picture of an item of the kind: by the geometry of a geography, by the type of a dataset.
    // A geography of lines, or a dataset the geography lacks or of a type without a picture, is an
    // internal error.
    static QIcon Icon(int kind, MGeoData* geography, const DataId& dataset);

    int mKind = Geography;
    MGeoData* mGeoData = nullptr;
    DataId mDataId;
    int mModelId = -1;

public slots:
    void contextMenuRequested();

protected slots:
    void AddModel();
    void RemoveModel();
    void EditModel();
    void Rename();
    void DuplicateModel();

private:
    // The picture Icon gives, or nothing where Icon fails.
    static std::optional<QIcon> PictureOf(int kind, MGeoData* geography, const DataId& dataset);
    static bool ReadTexts(QDataStream& stream, QTreeWidgetItem& item);
    // The fields after the texts up to the child count, which must be one the stream can hold
    // children for at the level (the top level is 1); false, the stream marked corrupt, when not.
    struct Fields;
    static bool ReadFields(QDataStream& stream, int level, Fields& fields);
    bool RestoreAt(QDataStream& stream, int level);
    static bool SkipAt(QDataStream& stream, int level);
    MVariogramModelsView* View() const;
};
