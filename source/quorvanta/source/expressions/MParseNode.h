#pragma once
// A node of a dataset definition's expression tree. Each node knows the static kind of its value
// (fixed when it is built, so the parser can check operand kinds) and computes the value for one
// object, time and realization. A node owns its children.

#include <MDatum.h>

#include <QList>
#include <QtGlobal>

class MParseNode
{
public:
    explicit MParseNode(int type, QList<MParseNode*> children = {});
    virtual ~MParseNode();
    MParseNode(const MParseNode&) = delete;
    MParseNode& operator=(const MParseNode&) = delete;

    virtual MDatum Evaluate(int objectIndex, qint64 time, int realization) = 0;

    // The longest chain of nodes from this one down to a leaf, counting this one.
    int Depth() const { return mDepth; }

    int mType;
    QList<MParseNode*> mChildren;

    // A value is true when it is a non-empty text or a number whose double is not 0 (NaN is true).
    static bool IsTrue(const MDatum& value);
    // The value as a signed 64-bit integer; false for non-integers and unsigned values above the
    // signed range.
    static bool AsInt64(const MDatum& value, qint64* result);
    // The kind of a binary arithmetic result: the operands' kind when equal, otherwise decimal.
    static int CombinedType(int a, int b);
    static bool IsText(const MParseNode* node) { return node->mType == MDatum::Text; }
    static QString TextOf(const MDatum& value) { return QString::fromUtf8(value.byteArray()); }

protected:
    // Appends a child and keeps the depth up to date.
    void AdoptChild(MParseNode* child);

private:
    int mDepth;
};
