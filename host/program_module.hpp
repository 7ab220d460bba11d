#pragma once
// The programs' optional parts (the window, the video encoders) live in modules of their own,
// loaded only when a run needs them, so that a run without them never loads the libraries
// they bring. A module is looked for beside the file this code is linked into (the program,
// or the Python module that embeds the host) and in the programs' library folder relative to
// it once installed; only there, so nothing in the environment can choose the code that is
// loaded.

#include <string>

namespace host {

// The loaded module `file_name` ("pcwindow.so"), kept for the rest of the process; null with
// a one-line `error` when it is not installed, cannot be loaded or was built from another
// version of the interface between it and the programs. `what` names it in the error ("the
// window module").
void* LoadProgramModule(const char* file_name, const char* what, std::string& error);

// What every module exports, so that the programs see which interface it was built for.
inline constexpr const char* kModuleInterfaceSymbol = "pc_module_interface";
#define PC_MODULE_EXPORTS_ITS_INTERFACE                                                \
  extern "C" __attribute__((visibility("default"))) const char pc_module_interface[] = \
      MODULE_INTERFACE;

}  // namespace host
