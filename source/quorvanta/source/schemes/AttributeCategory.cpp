/*
 * Compares categories field by field; the value sets match whatever order they were filled in.
 */
#include "schemes/AttributeCategory.h"

bool operator==(const AttributeCategory& a, const AttributeCategory& b)
{
    return a.color == b.color && a.size == b.size && a.symbol == b.symbol && a.label == b.label && a.values == b.values
           && a.brush == b.brush && a.pen == b.pen;
}
