#pragma once
// Everything a method plug-in calls in the data library. A plug-in includes this header and no other
// header of the library. Per group: which calls fill containers for loops over all objects, pixels or
// times, and which read or write a single value.

// The records a plug-in describes its methods by (its GetStatsMethods export returns them), their
// parameter descriptors and values, and the signature of every method entry point.
#include "StatsMethodInfo.h"

// Value containers and missing-value records that the loop calls below fill and take.
#include "VELT_ConstDataContainer.h"
#include "VELT_DataContainer.h"
#include "VELT_MissingData.h"
#include "VELT_MissingValueChecker.h"
#include "VELT_Progress.h"

// Datasets: properties, names and times (single reads); all times or intervals of a dataset (loops).
#include "DatasetAccessAPI.h"
// New, migrated and removed datasets, attributes, descriptions (single calls); statistics of a slice.
#include "DatasetCreationAPI.h"
// Slices, series and object values into containers (loops); one value of one object (single read).
#include "DatasetValuesAPI.h"
// Missing sets of a slice and unique values (loops); whether one object's value is missing (single).
#include "MissingValuesAPI.h"
// Geographies: ids and properties (single reads); object counts, existence and times (loops by index).
#include "GeographyAccessAPI.h"
// New vector geographies: one object added per call (in loops), the build started and finished once.
#include "GeographyBuildingAPI.h"
// The shape of one object at a time through a handle (single reads: vertices, bounds, area, centroid).
#include "ObjectGeometryAPI.h"
// Searches by circle, rectangle, shape, neighbours and contiguity rings: lists of object indices for loops.
#include "ObjectQueryAPI.h"
// Spatial weight sets: creation (single); rows through a handle at one time (loops over objects).
#include "WeightSetAPI.h"
// Point trees: filling from points or geographies (loops); neighbour, range and box queries (single).
#include "PointTreeAPI.h"
// Rasters: whole slices as arrays (loops over pixels); one pixel's value (single read or write).
#include "RasterAPI.h"
// Matrices: whole-matrix solves and decompositions; single rows and columns.
#include "MatrixAPI.h"
// Interval lists (set operations on whole lists) and the no-change interval of datasets (single).
#include "IntervalAPI.h"
// Times: components, texts and steps of one time (single calls).
#include "TimeConversionAPI.h"
// Variogram models of a dataset: ids (loop), properties and generation (single calls).
#include "VariogramAPI.h"
// Deviates (one or n at a time), distribution functions (single), corrections over all objects (loops).
#include "StatisticsAPI.h"
// Seeding, shuffles and weighted draws of ids (whole permutations for loops, or drawn and arranged
// in two steps for worker threads).
#include "RandomAPI.h"
// Requests to the application: methods, dialogs, views and the log (single calls).
#include "ApplicationAPI.h"
// Running without the application: the testing set-up and saving and loading a project (single calls).
#include "HeadlessAPI.h"
