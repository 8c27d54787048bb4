#pragma once
// The enabling rules of the main window's actions and menus, by their texts, from the project's
// facts; the Graphics menu's commands by what their kind of graph needs (GraphKindRegistry). The
// window enables an action when its rule holds and its command is built.

#include "shell/RegistryFacts.h"

#include <QString>

class ActionAvailability
{
public:
    // The rule of the action or menu with this text; true for texts without a rule (Exit, Help ...)
    // and for graph commands of kinds not registered.
    // The methods menu's entries are asked for as "Methods".
    static bool Enabled(const QString& text, const RegistryFacts& facts);
};
