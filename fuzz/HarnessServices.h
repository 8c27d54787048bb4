#pragma once
// What every harness of the program's readers starts from: one application in a home folder of its
// own, the program's message hooks answering without showing, and a modal box that opens in any
// other way ending the process as a finding, since a user-less run would wait on it for ever.
// The importers' harnesses and benchmarks run on the program's services without a main window.

class WindowlessServices;

// Makes the application and sets the hooks, once; later calls do nothing.
void StartHarnessApplication();
// From then on a modal box is a finding.
void GuardAgainstModalBoxes();

// The services without a main window, with their block store in the harness's cache folder; made
// on first use, with the application.
WindowlessServices& HarnessServices();
