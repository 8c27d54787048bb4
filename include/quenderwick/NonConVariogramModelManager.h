#pragma once
// The project-wide list of variogram models that belong to no dataset (defined by hand for simulation
// and neutral models). Ids are never reused within a project; views follow the list by its signals.

#include "quenderwick_export.h"

#include "VariogramModel.h"
#include "VariogramModelProps.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QDataStream;

class QUENDERWICK_EXPORT NonConVariogramModelManager : public QObject
{
    Q_OBJECT

public:
    NonConVariogramModelManager();
    ~NonConVariogramModelManager() override;

    // Stores a copy under the next id (the copy's own id set to it) and returns that id.
    int AddNonConVariogramModel(const VariogramModel& model);
    bool GetNonConVariogramModel(int id, VariogramModel& model) const;
    // Replaces the entry under the model's own id; false when that id is not stored.
    bool ReplaceNonConVariogramModel(const VariogramModel& model);
    bool RemoveNonConVariogramModel(int id);
    // Adds a copy named "<name> copy" under a new id.
    bool DuplicateNonConVariogramModel(int id);
    // Empties the list without signals; the next id stays.
    void RemoveAllNonConVariogramModels();

    QList<int> GetNonConVariogramModelIds() const;
    QList<QString> GetNonConVariogramModelNames() const;
    QMap<int, VariogramModelProps> GetNonConVariogramModelProps() const;

    // Connects the three signals to the listener's slots of the same names ending in "Slot";
    // raises velt_error "Can't connect signals" when the listener lacks one.
    bool AddNonConVariogramModelListener(QObject* listener);

    void SaveNonconditionalVariogramModelsToStream(QDataStream& stream) const;
    // Replaces the list and the next id; false when the record is damaged (the list is then empty).
    bool RestoreNonconditionalVariogramModelsFromStream(QDataStream& stream);

signals:
    void NonConVariogramModelAddedSignal(qint32 id);
    void NonConVariogramModelRemovedSignal(qint32 id);
    void NonConVariogramModelChangedSignal(qint32 id);

private:
    QMap<int, VariogramModel> models;
    int nextId = 0;
};
