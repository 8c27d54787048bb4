#pragma once
// Progress of long operations: percent 0..100 (or -1 to only ask whether to go on) and a text or null.
// A false result means the user cancelled.

typedef bool (*ProgressCallback)(int percent, const char* message);
