#pragma once
// What the calling thread alone sees instead of the project's block store and installed controller.
// Each returns what was set before, so that a caller can put it back.

class DataManager;

// Null: the project's own store again.
DataManager* SetThreadProjectStore(DataManager* store);
// True: InstalledController() gives null on this thread.
bool SetThreadControllerHidden(bool hidden);
