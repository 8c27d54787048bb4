#pragma once
// Whether a run's output datasets all lack a valid value.

class NewDatasetList;

// True when no dataset of the list holds a value that is not missing at any of its stored times;
// true for an empty list.
bool AllDatasetsEmpty(const NewDatasetList& list);
