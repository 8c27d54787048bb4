/*
 * While an object of this class lives, its thread works on a fresh temporary store with the
 * controller hidden. The destructor puts both back, together with the loading version and the next
 * weight set id noted at construction.
 */
#include "DetachedReading.h"

#include "AdjacencySet.h"
#include "DataManager.h"
#include "ProjectDataStore.h"
#include "ThreadStandIns.h"
#include "VersionNumbers.h"

DetachedReading::DetachedReading()
    : mStore(std::make_unique<DataManager>()), mLoadingVersion(loadingVersionNumber),
      mLoadingVersionText(loadingVersionText), mNextWeightSetId(AdjacencySet::NextId())
{
    // The settings are copied before the new store is installed for the thread.
    const DataManager& project = ProjectDataManager();
    mStore->SetTemporaryFolder(project.TemporaryFolder());
    mStore->SetCacheBudget(project.CacheBudget());
    mStore->OpenTemporaryFile();
    mOuterStore = SetThreadProjectStore(mStore.get());
    mOuterControllerHidden = SetThreadControllerHidden(true);
}

DetachedReading::~DetachedReading()
{
    SetThreadControllerHidden(mOuterControllerHidden);
    SetThreadProjectStore(mOuterStore);
    // The store is cleared only after the outer one is back in place.
    mStore->Clear();
    loadingVersionNumber = mLoadingVersion;
    loadingVersionText = mLoadingVersionText;
    AdjacencySet::SetNextId(mNextWeightSetId);
}
