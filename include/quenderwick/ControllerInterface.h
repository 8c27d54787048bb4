#pragma once
// The data library's hold on the application: the one installed controller through which every
// plug-in request reaches the application and in whose geography map the project lives.

#include "quenderwick_export.h"

class ControllerBase;
class MGeoData;

// Installs the controller (replacing an earlier one without deleting it) and seeds the random
// generators from the clock in whole seconds.
QUENDERWICK_EXPORT void InitializeCInterface(ControllerBase* controller);
// Null until a controller is installed.
QUENDERWICK_EXPORT ControllerBase* InstalledController();
// The installed controller's geography of that id; null without a controller or such a geography.
MGeoData* InstalledGeography(int geographyId);

// Installs a plain controller of the library's own, deleting the one an earlier call made.
void InstallOwnController();
// Deletes the controller InstallOwnController made and leaves none installed.
void RemoveOwnController();
