/*
 * Lifts the const from the lent tree object, since callers may change it during the loan.
 */
#include "layers/DrawableObjectLoan.h"

#include "TreeObject.h"
#include "layers/MObject.h"
#include "velt_error.h"

MObject& DrawableObjectLoan::Object()
{
    auto* object = dynamic_cast<MObject*>(const_cast<TreeObject*>(mLoan.GetTreeObject()));
    VELT_ASSERT_MSG(object, "mobj");
    return *object;
}
