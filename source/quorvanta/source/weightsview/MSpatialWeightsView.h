#pragma once
// The "Weight sets" tree: every point, polygon and raster geography with its spatial weight and
// cluster sets. It follows the project as geographies and sets come, change, are renamed and go,
// and its arrangement is kept in the project file.

#include <QTreeWidget>

class MGeoData;
class MSpatialWeightsItem;
class ProgramServices;

class MSpatialWeightsView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit MSpatialWeightsView(ProgramServices* services);

    ProgramServices* GetController() const { return mController; }

    void WriteItems(QDataStream& stream) const;
    // Reads the record after the project's geographies; false when it is damaged.
    bool ReadItems(QDataStream& stream);
    // Drops every entry, as a closed project leaves the tree.
    void Clear();

    MSpatialWeightsItem* FindItem(MGeoData* geography) const;
    QSize sizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Connects the geography's name and weight-set signals to the tree.
    void Listen(MGeoData* geography);
    void MarkProjectDirty();

public slots:
    virtual void NewGeographyCreatedSlot(MGeoData* geography);
    virtual void GeographyChanged(MGeoData* geography);

protected slots:
    virtual void GeographyDying(MGeoData* geography);
    virtual void GeographyNameChangedSlot(MGeoData* geography, const char* name);
    virtual void WeightSetAddedSlot(MGeoData* geography, qint32 id);
    virtual void WeightSetRemovedSlot(MGeoData* geography, qint32 id);
    virtual void WeightSetChangedSlot(MGeoData* geography, qint32 id);
    virtual void WeightSetRenamedSlot(MGeoData* geography, qint32 id, const char* name);
    virtual void customContextMenuRequested(const QPoint& position);
    virtual void itemDoubleClicked(QTreeWidgetItem* item, int column);
    void keyPressEvent(QKeyEvent* event) override;

private:
    MSpatialWeightsItem* FindSetItem(MGeoData* geography, int id) const;
    MSpatialWeightsItem* AddSetItem(MSpatialWeightsItem* parent, MGeoData* geography, int id);

    ProgramServices* mController;
};
