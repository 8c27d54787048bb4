/*
 * Keeps what all nodes share: ownership of the children, the depth, and the rules for reading a
 * value as truth or as an integer.
 */
#include "expressions/MParseNode.h"

#include <cmath>
#include <limits>

MParseNode::MParseNode(int type, QList<MParseNode*> children) : mType(type), mChildren(std::move(children)), mDepth(1)
{
    // A leaf has depth 1; a node over children of depths 1 and 3 has depth 4.
    for (const MParseNode* child : mChildren)
        mDepth = std::max(mDepth, child->Depth() + 1);
}

// Deletes the whole subtree, recursing once per level.
MParseNode::~MParseNode() { qDeleteAll(mChildren); }

bool MParseNode::IsTrue(const MDatum& value)
{
    if (value.type() == MDatum::Text)
        return !value.byteArray().isEmpty();
    if (value.IsMissing())
        return false;
    const double x = value.toDouble();
    return x != 0.0 || std::isnan(x);
}

bool MParseNode::AsInt64(const MDatum& value, qint64* result)
{
    if (value.type() != MDatum::Integer)
        return false;
    const quint64 raw = static_cast<quint64>(value);
    // The size test applies to unsigned values only, because a signed -1 also looks huge as a
    // quint64.
    if (!value.IsSigned() && raw > static_cast<quint64>(std::numeric_limits<qint64>::max()))
        return false;
    *result = static_cast<qint64>(raw);
    return true;
}

int MParseNode::CombinedType(int a, int b) { return a == b ? a : MDatum::Double; }

void MParseNode::AdoptChild(MParseNode* child)
{
    mChildren.append(child);
    mDepth = std::max(mDepth, child->Depth() + 1);
}
