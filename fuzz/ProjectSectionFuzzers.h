#pragma once
// Harnesses for the sections of a project file that the main window reads after the data model,
// each on its own so that fuzzing reaches them without first getting through the whole file:
// view records, the plug-ins' saved states, a task tab's method parameters and whole records, the
// three trees of the docks and the dock layout. They read into the harnesses' main window with the
// project of FuzzProject.

#include <cstddef>
#include <cstdint>

// First byte: the file version (FuzzInput::TakeVersion); then view records as the file holds them
// (view number, record), read until the input ends, added to the workspace and finished.
int FuzzViewRecords(const uint8_t* data, size_t size);
// First byte: the file version; then the plug-in states section.
int FuzzPluginStates(const uint8_t* data, size_t size);
// First byte: which loaded method; then the XML text of its parameter values, restored into a new
// task tab of that method through the task manager's record.
int FuzzMethodParameters(const uint8_t* data, size_t size);
// First byte: which loaded method; then the file version and the record of a task tab of that
// method (the plug-in's own fields and its parameter XML), restored through the task manager.
int FuzzTaskTabRecords(const uint8_t* data, size_t size);
// First byte: the file version; then the project tree's record, read into the main window's tree,
// which gets the project's own tree back afterwards. The same for the weight-set tree and the
// variogram-model tree; the latter's record must be judged damaged by the check's pass over it
// exactly when the tree's reader finds it damaged, and both must stop at the same byte.
int FuzzProjectTree(const uint8_t* data, size_t size);
int FuzzWeightSetTree(const uint8_t* data, size_t size);
int FuzzVariogramModelTree(const uint8_t* data, size_t size);
// The bytes as the dock and tool-bar layout of a project file: applied when the checking run
// accepts it, as a project open applies it, then the window's own layout is put back.
int FuzzDockLayout(const uint8_t* data, size_t size);
