/*
 * Gathers arguments and owns them until they are taken.
 */
#include "expressions/MCommaNode.h"

void MCommaNode::Append(MParseNode* argument) { AdoptChild(argument); }

QList<MParseNode*> MCommaNode::TakeChildren()
{
    QList<MParseNode*> arguments;
    // The swap empties the list, so deleting it afterwards leaves the handed-over nodes alive.
    arguments.swap(mChildren);
    return arguments;
}

MDatum MCommaNode::Evaluate(int objectIndex, qint64 time, int realization)
{
    return mChildren.isEmpty() ? MDatum() : mChildren.last()->Evaluate(objectIndex, time, realization);
}
