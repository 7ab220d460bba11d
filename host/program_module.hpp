#pragma once
// The programs' optional parts (the window, the video encoders) live in modules of their own,
// loaded only when a run needs them, so that a run without them never loads the libraries
// they bring. A module is looked for beside the program (a build) and in the program's
// library folder once installed; only there, so nothing in the environment can choose the
// code that is loaded.

#include <string>

namespace host {

// The loaded module `file_name` ("pcwindow.so"), kept for the rest of the process; null with
// a one-line `error` when it is not installed or cannot be loaded. `what` names it in the
// error ("the window module").
void* LoadProgramModule(const char* file_name, const char* what, std::string& error);

}  // namespace host
