#include "expressions/ToStringNode.h"

#include <cmath>

MDatum ToStringNode::Evaluate(int objectIndex, qint64 time, int realization)
{
    const MDatum x = mChildren.at(0)->Evaluate(objectIndex, time, realization);
    const MDatum width = mChildren.at(1)->Evaluate(objectIndex, time, realization);
    if (x.IsMissing() || width.IsMissing())
        return MDatum();
    if (x.type() != MDatum::Double)
        return MDatum(x.toString()); // texts as they are, integers in base 10
    // A width that is not a sensible count of characters is clamped; the formatter caps it at 49.
    const double w = width.type() == MDatum::Text ? 0.0 : width.toDouble();
    const int characters = std::isnan(w) ? 0 : static_cast<int>(std::fmax(0.0, std::fmin(w, 64.0)));
    return MDatum(FormatNumberToWidth(static_cast<double>(x), characters));
}
