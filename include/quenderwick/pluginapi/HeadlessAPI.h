#pragma once
// Running the data library without the application: the testing set-up, and saving and loading a
// project (the installed controller's geographies, the block store and the non-conditional variogram
// models in one file).

#include "quenderwick_export.h"

#include <QString>

// Lets the data library run without the application: installs a plain controller of its own,
// seeds the generators, starts the block store in the cache folder below the data folder with a
// budget of ten million bytes, and turns testing mode on (no dialogs).
QUENDERWICK_EXPORT void VELT_InitializeForTesting();
// Deletes the controller that the testing set-up made, leaves none installed and turns testing
// mode off. The block store stays open.
QUENDERWICK_EXPORT void VELT_DoneWithTesting();

// False when the file cannot be written, a record fails or the stream goes bad.
QUENDERWICK_EXPORT bool VELT_SaveProject(const QString& path);
// Adds the file's geographies to the installed controller. The block store is reset first, so a
// project already loaded must be unloaded before. False for an unreadable or unknown file, a
// record that fails to restore and a stream that goes bad; geographies read before the failure
// stay in the controller.
QUENDERWICK_EXPORT bool VELT_LoadProject(const QString& path);
// Resets the block store and removes and deletes every geography of the installed controller.
QUENDERWICK_EXPORT void VELT_UnloadProject();
