#pragma once
// Announces a kept run's datasets to the application and, when the list asks for it, lists them in
// the log by kind, geography and name.

class NewDatasetList;

void ReportNewDatasets(const NewDatasetList& list);
