#pragma once
// The dock page that lists the project's variogram models by geography and dataset, where the user
// defines, views, renames, duplicates and removes them. It follows the project through the
// geographies' notices and their data sources' model announcements, and keeps its tree in the
// project file.

#include "DataId.h"
#include "VariogramModel.h"

#include <QSet>
#include <QTreeWidget>

#include <functional>
#include <optional>

class MGeoData;
class QDataStream;
class VariogramModelItem;

class MVariogramModelsView : public QTreeWidget
{
    Q_OBJECT

public:
    // The variogram model dialog, over the project's geographies for one of them, with all its
    // estimators, loaded with a stored model or, without one, on the dataset named as if the user
    // had picked it (or on none): the model the user confirmed, or nothing.
    using ModelDialog = std::function<std::optional<VariogramModel>(MGeoData& geography, const VariogramModel* preset,
                                                                    const DataId& dataset, QWidget* parent)>;

    MVariogramModelsView();
    ~MVariogramModelsView() override;
    QSize sizeHint() const override { return QSize(300, 200); }

    // Installed by the program; defining and viewing models is not offered without it.
    void SetModelDialog(const std::function<ModelDialog()>& dialog) { mModelDialog = dialog; }
    ModelDialog GetModelDialog() const { return mModelDialog ? mModelDialog() : ModelDialog(); }

    void SaveTree(QDataStream& stream) const;
    // Replaces the tree by the stored one; false when the record is damaged. Entries of geographies
    // the project lacks are left out, with a line in the log.
    bool Rebuild(QDataStream& stream);
    // Reads past a stored tree; false when it is damaged.
    static bool SkipTree(QDataStream& stream);

    VariogramModelItem* FindGeographyItem(MGeoData* geography) const;
    VariogramModelItem* FindDatasetItem(const DataId& dataset) const;
    void RemoveSelectedModels();
    // The geography's name, its datasets' names and its model signals reach the view once, however
    // often it is asked.
    void Listen(MGeoData* geography);

public slots:
    void GeographyChanged(MGeoData*) {}
    void NewGeographyCreatedSlot(MGeoData* geography);

protected slots:
    void GeographyDying(MGeoData* geography);
    void GeographyNameChangedSlot(MGeoData* geography, const char* name);
    void DatasetNameChangedSlot(const DataId& dataset);
    void VariogramModelAddedSlot(const DataId& dataset, qint32 model);
    void VariogramModelRemovedSlot(const DataId& dataset, qint32 model);
    void VariogramModelChangedSlot(const DataId& dataset, qint32 model);
    void NonConVariogramModelAddedSlot(qint32) {}
    void NonConVariogramModelRemovedSlot(qint32 id);
    void NonConVariogramModelChangedSlot(qint32 id);
    void customContextMenuRequested(const QPoint& position);
    void itemDoubleClicked(QTreeWidgetItem* item, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    VariogramModelItem* AddDatasetItem(VariogramModelItem* geographyItem, const DataId& dataset);
    void AddModelItem(VariogramModelItem* datasetItem, const DataId& dataset, int model);

    VariogramModelItem* mNonConItem = nullptr;
    QSet<MGeoData*> mListening;
    std::function<ModelDialog()> mModelDialog;
};
