/*
 * Answers from the arguments of the call: the object index, or a part of the time decoded afresh
 * on each evaluation. The random draw uses neither, and the realization is ignored.
 */
#include "expressions/ContextNode.h"

#include <MersenneTwister.h>
#include <TimeAPI.h>

ContextNode::ContextNode(Quantity quantity)
    : MParseNode(quantity == UniformRandom ? MDatum::Double : MDatum::Integer), mQuantity(quantity)
{
}

MDatum ContextNode::Evaluate(int objectIndex, qint64 time, int)
{
    switch (mQuantity) {
    case ObjectId: return MDatum(objectIndex);
    case UniformRandom: return MDatum(RandomU0(MersenneTwisterNext()));
    case Year: return MDatum(TimeAPI::ConvertToDate(time).year());
    case Month: return MDatum(TimeAPI::ConvertToDate(time).month());
    case Day: return MDatum(TimeAPI::ConvertToDate(time).day());
    case Hour: return MDatum(TimeAPI::ConvertToDateTime(time).time().hour());
    case Minute: return MDatum(TimeAPI::ConvertToDateTime(time).time().minute());
    case Second: return MDatum(TimeAPI::ConvertToDateTime(time).time().second());
    case Time: return MDatum(static_cast<long long>(time));
    }
    // Reached only if mQuantity holds a number outside the enumeration; every listed quantity has
    // returned above.
    return MDatum();
}
