#pragma once
// Puts the program's export dialogs behind the export commands. A stand-in already installed (by a
// test) keeps its place.

namespace ExportDialogs {

void InstallMissing();

} // namespace ExportDialogs
