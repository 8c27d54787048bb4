#pragma once
// The project's block store: one process-wide DataManager behind free functions. Dataset values,
// raster pixels and weight rows live in it; the project file carries its blocks.

#include "quenderwick_export.h"

#include "DataManager.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>

// The process-wide store, for the data library's own value objects.
QUENDERWICK_EXPORT DataManager& ProjectDataManager();

// Sets the folder and the cache budget, then starts a fresh temporary file.
QUENDERWICK_EXPORT void InitializeDataManager(const QString& folder, int budget);
// Starts a fresh temporary file; block ids start again at 0.
QUENDERWICK_EXPORT void ResetDataManager();
// Drops everything and deletes the temporary file; the store needs a reset before further use.
QUENDERWICK_EXPORT void ClearDataManager();

QUENDERWICK_EXPORT int SaveDataBlock(const QByteArray& bytes);
QUENDERWICK_EXPORT bool ReadDataBlock(int id, QByteArray& bytes);
QUENDERWICK_EXPORT bool DeleteDataBlock(int id);

// Copy every block to or from the project stream; false when the stream fails or is damaged.
// Restoring expects a reset store.
QUENDERWICK_EXPORT bool SaveProjectData(QDataStream& stream, bool compress, ProgressCallback progress = nullptr);
QUENDERWICK_EXPORT bool RestoreProjectData(QDataStream& stream, bool compressed, ProgressCallback progress = nullptr);
