/*
 * Keeps one availability flag per dialog kind, shared program-wide and false until set.
 */
#include "DefinitionDialogs.h"

namespace {

bool available[DefinitionDialogs::KindCount] = {};

} // namespace

bool DefinitionDialogs::IsAvailable(Kind kind) { return available[kind]; }

void DefinitionDialogs::SetAvailable(Kind kind, bool state) { available[kind] = state; }
