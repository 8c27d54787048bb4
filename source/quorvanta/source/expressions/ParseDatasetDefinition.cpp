/*
 * Runs one parser over the formula and either hands its tree to the caller or shows the parser's
 * error text in a modal box. It needs a running QApplication for that box.
 */
#include "expressions/ParseDatasetDefinition.h"

#include "expressions/DatasetDefinitionParser.h"
#include "expressions/MParseNode.h"

#include <QApplication>
#include <QMessageBox>

MParseNode* ParseDatasetDefinition(const char* expression, const QMap<QString, int>& datasetIds, int timeFormat,
                                   QList<int>* referencedDatasets, ExpressionDataAccess* data)
{
    DatasetDefinitionParser parser(datasetIds, timeFormat, data);
    // A null expression is parsed as an empty one.
    std::unique_ptr<MParseNode> root = parser.Parse(QByteArray(expression ? expression : ""));
    if (!root) {
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Definition error"), parser.ErrorText(),
                             QMessageBox::Ok);
        return nullptr;
    }
    if (referencedDatasets)
        *referencedDatasets = parser.ReferencedDatasets();
    // The tree outlives the local parser; from here the caller must delete it.
    return root.release();
}
