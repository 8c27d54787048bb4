#pragma once
// Saving and loading a project without the application: the installed controller's geographies,
// the block store and the non-conditional variogram models in one file.

#include <QString>

// False when the file cannot be written, a record fails or the stream goes bad.
bool VELT_SaveProject(const QString& path);
// Adds the file's geographies to the installed controller. The block store is reset first, so a
// project already loaded must be unloaded before. False for an unreadable or unknown file, a
// record that fails to restore and a stream that goes bad; geographies read before the failure
// stay in the controller.
bool VELT_LoadProject(const QString& path);
// Resets the block store and removes and deletes every geography of the installed controller.
void VELT_UnloadProject();
