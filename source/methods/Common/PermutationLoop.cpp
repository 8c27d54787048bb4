/*
 * Builds the progress line of the permutation runs, such as "Remaining permutations: 990".
 */
#include "PermutationLoop.h"

QByteArray RemainingPermutationsText(int remaining)
{
    return QByteArrayLiteral("Remaining permutations: ") + QByteArray::number(remaining);
}
