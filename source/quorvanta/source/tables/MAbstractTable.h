#pragma once
// The model side of a data table: the item model with one column per dataset of a geography, the
// dataset each column shows, the table's share in the geography's selection, and the reactions to
// every change of the data model.

#include "DataId.h"
#include "MLinker.h"

#include <QList>
#include <QMap>
#include <QSet>

class MAbstractNumTable;
class MAbstractTableView;
class MAttributes;
class MDataSource;
class MGeoData;
class QStandardItemModel;

class MAbstractTable : public MLinker
{
    Q_OBJECT
    friend class MAbstractNumTable;

public:
    MAbstractTable(MAbstractTableView* view, MGeoData* geography);
    ~MAbstractTable() override;

    bool UpdateView() override;
    void ClearViewSelection() override;
    // Toggles the selection of every object; the table is the primary selector afterwards.
    virtual void InvertSelection();

    MAbstractNumTable* GetWidget() const { return widget; }
    MGeoData* GetGeography() const { return geography; }
    QStandardItemModel* GetModel() const { return model; }
    const QSet<int>& GetSelectedIds() const { return selectedIds; }
    const QList<DataId>& GetColumnDatasets() const { return mLogCol2DataSet; }

protected slots:
    void columnMoved(int section, int fromIndex, int toIndex);
    void AttributeChanged(const changedAttributes& change) override;
    virtual void MaskChanged() {}
    virtual void GeographyDying(MGeoData* dying);
    virtual void ObjectsWillBeRemovedSlot(int geographyId, const QSet<int>& objects);
    virtual void ObjectsWereRemovedSlot(int, const QSet<int>&) {}
    virtual void GeographyNameChangedSlot(MGeoData*, const char*) {}
    virtual void DatasetsAddedSlot(const QList<DataId>& ids, bool makeVisible);
    virtual void DatasetsDyingSlot(const QList<DataId>& ids);
    virtual void DatasetsChangedSlot(const QList<DataId>& ids);
    virtual void DatasetNameChangedSlot(const DataId& id, const QString& name);
    virtual void SuspendDataUsageSlot(MDataSource* source);
    virtual void ResumeDataUsageSlot(MDataSource* source);

private:
    void BuildTable(MAttributes* layers);
    // Hands a new model to the widget and connects the headers.
    void InstallModel(QStandardItemModel* newModel);
    void Repaint();
    void CloseWindow();

    MDataSource* dataSource;
    // Set once the geography is being deleted: the window is closing, and an event already posted
    // to the table must not reach the geography's data.
    bool geographyGone = false;
    MAbstractNumTable* widget;
    MAbstractTableView* view;
    MGeoData* geography;
    QStandardItemModel* model = nullptr;
    QSet<int> selectedIds;
    QList<int> pendingIds;
    QMap<DataId, int> mDataSet2LogColMap;
    QList<DataId> mLogCol2DataSet;
};
