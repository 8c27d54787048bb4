#pragma once
// The data library's hold on the application: the one installed controller through which every
// plug-in request reaches the application and in whose geography map the project lives.

class ControllerBase;

// Installs the controller (replacing an earlier one without deleting it) and seeds the random
// generators from the clock in whole seconds.
void InitializeCInterface(ControllerBase* controller);
// Null until a controller is installed.
ControllerBase* InstalledController();

// Lets the data library run without the application: installs a plain controller of its own,
// seeds the generators, starts the block store in the cache folder below the data folder with a
// budget of ten million bytes, and turns testing mode on (no dialogs).
void VELT_InitializeForTesting();
// Deletes the controller that the testing set-up made, leaves none installed and turns testing
// mode off. The block store stays open.
void VELT_DoneWithTesting();
