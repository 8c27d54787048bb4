#pragma once
// The calculator's entry to the expression language: the tree of a formula, or null after showing
// the reason in a "Definition error" box.

#include <QList>
#include <QMap>
#include <QString>

class ExpressionDataAccess;
class MParseNode;

// expression: the formula as UTF-8; datasetIds: the names it may use; timeFormat: the geography's
// TimeFormat. On success *referencedDatasets becomes the ids written with $(...), in text order, and
// the caller owns the tree; on failure it is left as it was.
MParseNode* ParseDatasetDefinition(const char* expression, const QMap<QString, int>& datasetIds, int timeFormat,
                                   QList<int>* referencedDatasets, ExpressionDataAccess* data);
