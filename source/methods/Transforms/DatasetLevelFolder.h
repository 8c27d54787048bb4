#pragma once
// The folder path that puts a transform's output beside its input dataset.

#include "PluginAPI.h"

// "<hierarchy path>/<<id>>": the level of the dataset itself. Concatenated, so that a "%" in a
// name is never taken for a place marker, and of any length.
QString DatasetLevelFolder(const DatasetProps& dataset);
