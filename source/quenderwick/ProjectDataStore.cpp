/*
 * Gives the program one shared data store, with the option of replacing it for a single thread.
 * The free functions all go through ProjectDataManager, so they act on the store of the calling
 * thread, and a block id has meaning only for the store that issued it.
 */
#include "ProjectDataStore.h"

#include "ThreadStandIns.h"

namespace {

thread_local DataManager* tStandIn = nullptr;

} // namespace

DataManager& ProjectDataManager()
{
    static DataManager store;
    return tStandIn ? *tStandIn : store;
}

DataManager* SetThreadProjectStore(DataManager* store)
{
    DataManager* before = tStandIn;
    tStandIn = store;
    return before;
}

void InitializeDataManager(const QString& folder, int budget)
{
    DataManager& store = ProjectDataManager();
    store.SetTemporaryFolder(folder);
    store.SetCacheBudget(budget);
    store.OpenTemporaryFile();
}

void ResetDataManager() { ProjectDataManager().OpenTemporaryFile(); }

void ClearDataManager() { ProjectDataManager().Clear(); }

int SaveDataBlock(const QByteArray& bytes) { return ProjectDataManager().AddBlock(bytes); }

bool ReadDataBlock(int id, QByteArray& bytes) { return ProjectDataManager().ReadBlock(id, bytes); }

bool DeleteDataBlock(int id) { return ProjectDataManager().DeleteBlock(id); }

bool SaveProjectData(QDataStream& stream, bool compress, ProgressCallback progress)
{
    return ProjectDataManager().SaveProjectData(stream, compress, progress);
}

bool RestoreProjectData(QDataStream& stream, bool compressed, ProgressCallback progress)
{
    return ProjectDataManager().RestoreProjectData(stream, compressed, progress);
}
