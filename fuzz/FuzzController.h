#pragma once
// One application and one main window for every input of the harnesses that need the program's
// shell, in a home folder of their own; the importers' boxes answer without showing.

class Controller;

Controller& FuzzController();
