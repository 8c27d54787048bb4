#pragma once
// Harnesses for the sections of a project file that the main window reads after the data model,
// each on its own so that fuzzing reaches them without first getting through the whole file:
// view records, the plug-ins' saved states, a task tab's method parameters and the dock layout.
// They read into the harnesses' main window with the project of FuzzProject.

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
// The bytes as the dock and tool-bar layout of a project file: applied when the checking run
// accepts it, as a project open applies it, then the window's own layout is put back.
int FuzzDockLayout(const uint8_t* data, size_t size);
