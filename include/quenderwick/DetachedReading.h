#pragma once
// Reading a project file apart from the open project, to check it before anything of the open one
// is given up. While an instance lives, the data model's objects made on the calling thread keep
// their blocks in a store of the instance's own and see no installed controller (so nothing is
// logged, asked or marked modified), and when it ends the version being read and the weight-set
// numbering are as they were. Other threads still see the project's store and controller; the
// calling thread must run no events meanwhile, as its other work would see the same.

#include "quenderwick_export.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class DataManager;

class QUENDERWICK_EXPORT DetachedReading
{
public:
    // The store of its own keeps its file in the project store's folder.
    DetachedReading();
    ~DetachedReading();
    DetachedReading(const DetachedReading&) = delete;
    DetachedReading& operator=(const DetachedReading&) = delete;

private:
    std::unique_ptr<DataManager> mStore;
    DataManager* mOuterStore = nullptr;
    bool mOuterControllerHidden = false;
    int mLoadingVersion = 0;
    QString mLoadingVersionText;
    qint32 mNextWeightSetId = 0;
};
