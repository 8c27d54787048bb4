#pragma once
// What a dataset writer tells the user when its file cannot be made or finished: a warning box in
// the program, nothing without a window (the caller has the false result).

namespace ExportFailureNotice {

void FileNotCreated();

} // namespace ExportFailureNotice
