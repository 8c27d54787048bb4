#pragma once
// A map's "Inspect data" pane: for the inspected point and the map's time, the value of every
// dataset of every shown layer, with saved answers (Inspect 1, Inspect 2, ...) beside the current
// one for comparison.

#include "DataId.h"
#include "TimeAPI.h"

#include <QList>
#include <QPointF>
#include <QWidget>

class MLayer;
class MQueryLayerItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class MQueryWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MQueryWindow(TimeFormat format);
    ~MQueryWindow() override;

    void SetTimeFormat(TimeFormat format) { timeFormat = format; }
    void AddLayers(const QList<MLayer*>& layers);
    // The entry goes directly below the point entry, above the layers added before it.
    void AddLayer(MLayer* layer);
    void RemoveLayers();
    void RemoveLayer(MLayer* layer);
    void SetLocationText(double x, double y);
    void QueryLocation(const QList<MLayer*>& layers, const QPointF& point, qint64 time);
    void Requery(const QList<MLayer*>& layers, qint64 time);
    void ClearLayerValues(MLayer* layer);
    // The width that shows every column of the tree side by side, names and values whole.
    int ColumnsWidth() const;

    QTreeWidget* mListView = nullptr;
    QPushButton* mClearInfoButton = nullptr;
    QPushButton* mSaveInfoButton = nullptr;

public slots:
    virtual void DatasetsAdded(const QList<DataId>& ids);
    virtual void DatasetsDying(const QList<DataId>& ids);
    virtual void DatasetNameChanged(const DataId& id, const QString& name);
    virtual void on_mListView_customContextMenuRequested(const QPoint& pos);
    virtual void on_mClearInfoButton_clicked();
    virtual void on_mSaveInfoButton_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MQueryLayerItem* FindLayerItem(const MLayer* layer) const;
    QList<MQueryLayerItem*> LayerItems() const;
    // Moves every answer one saved column to the right and copies the current one into column 2.
    static void ShiftAnswers(QTreeWidgetItem* item, int columns);
    void FitColumns();

    QPointF queryPoint;
    TimeFormat timeFormat;
    QTreeWidgetItem* timeEntry;
    QTreeWidgetItem* pointEntry;
};
