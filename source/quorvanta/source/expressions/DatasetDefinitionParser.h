#pragma once
// Turns a dataset definition into an expression tree, or into one error text. Every check happens
// while the tree is built, so a tree it returns evaluates without further validation. The generated
// grammar calls the builders below; each takes ownership of the nodes and texts it is given and
// answers null (after setting the error text) when it refuses the construct.

#include "expressions/ExpressionDataAccess.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class MCommaNode;
class MParseNode;

class DatasetDefinitionParser
{
public:
    // The deepest tree accepted; deeper ones would exhaust the stack while they are evaluated.
    static constexpr int MaximumDepth = 2000;

    // datasetIds: the names formulas may use, matched exactly; timeFormat: the geography's
    // TimeFormat (0 date, 1 time of day, 2 date and time, 3 plain number).
    DatasetDefinitionParser(const QMap<QString, int>& datasetIds, int timeFormat, ExpressionDataAccess* data);
    ~DatasetDefinitionParser();
    DatasetDefinitionParser(const DatasetDefinitionParser&) = delete;
    DatasetDefinitionParser& operator=(const DatasetDefinitionParser&) = delete;

    // The tree, or null with ErrorText() saying why.
    std::unique_ptr<MParseNode> Parse(const QByteArray& expression);
    QString ErrorText() const { return mErrorText; }
    // The datasets written with $(...), in the order of the text, repeats kept.
    QList<int> ReferencedDatasets() const { return mReferenced; }

    // Used by the generated grammar and scanner.
    void SyntaxError(const char* message);
    void LexicalError(const QString& message);
    void SetRoot(MParseNode* root);
    // Whether the node is the tree of a parse that succeeded, which outlives the parser's stack.
    bool Keeps(const MParseNode* node) const { return !mFailed && node == mRoot; }
    MParseNode* Text(QString* text);
    MParseNode* Decimal(double value);
    MParseNode* Integer(qint64 value);
    MParseNode* Reference(QString* name);
    MParseNode* ReferenceAt(MCommaNode* arguments);
    MParseNode* Call(QString* name);
    MParseNode* Call(QString* name, MParseNode* argument);
    MParseNode* Call(QString* name, MCommaNode* arguments);
    MParseNode* BareName(QString* name);
    MParseNode* Binary(int token, MParseNode* a, MParseNode* b);
    MParseNode* Negate(MParseNode* x);
    MCommaNode* List(MParseNode* first, MParseNode* second);
    MCommaNode* Append(MCommaNode* list, MParseNode* argument);

private:
    struct FixedTime
    {
        int datasetId = -1;
        qint64 time = -1;
    };

    // Records the first failure; always answers null so that callers can return it.
    std::nullptr_t Fail(const QString& message);
    // The node itself, or null when the tree has grown too deep.
    MParseNode* Checked(MParseNode* node);
    // The dataset a text literal or a $(...) names, or -1.
    int NamedDataset(const MParseNode* argument) const;
    bool Kind(int datasetId, ExpressionDataAccess::DatasetKind* kind);
    bool ParseTimeArguments(const QList<MParseNode*>& arguments, const QString& function, FixedTime* result);
    bool ConstantArguments(const QList<MParseNode*>& arguments, QList<qint64>* values) const;
    MParseNode* Aggregate(const QString& function, int datasetId, qint64 fixedTime);

    const QMap<QString, int> mDatasetIds;
    const int mTimeFormat;
    ExpressionDataAccess* mData;
    QList<int> mReferenced;
    MParseNode* mRoot = nullptr;
    QString mErrorText;
    bool mFailed = false;
};
