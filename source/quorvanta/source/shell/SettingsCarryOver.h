#pragma once
// Start-up settings: values carried over from the settings of the organisation "Glimmerax" when
// the program's own settings lack them, and the first-start default of "LastPath".

#include <QString>

class SettingsCarryOver
{
public:
    // Copies "LastPath", "Recent projects" and "NoWelcome" (each only when missing here and
    // present there), then sets "LastPath" to applicationFolder + "/Tutorials" when still missing.
    static void Run(const QString& applicationFolder);
};
