#pragma once
// One application and one main window for every input of the harnesses that need the program's
// shell, in a home folder of their own. The program's message hooks answer without showing; a
// modal box that opens in any other way ends the process as a finding, since a user-less open
// would wait on it for ever.

class Controller;

Controller& FuzzController();
