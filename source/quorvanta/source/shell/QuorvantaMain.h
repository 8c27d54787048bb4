#pragma once
// The program's entry point: builds the application and the main window, shows the splash screen,
// posts the deferred initialisation and runs the event loop. Returns the process exit code.

int QuorvantaMain(int argc, char* argv[]);
