// retro_display_players._native: the formats, the host and both engines for Python. The
// package around it (retro_display_players/__init__.py) gives the calls their Python forms.

#include <pybind11/pybind11.h>

#include "python/native/bindings.hpp"
#include "python/native/stop_error.hpp"

PYBIND11_MODULE(_native, m) {
  m.doc() = "The native part of retro_display_players; use the package, not this module.";
  m.attr("version") = PROJECT_VERSION;
  pybind11::register_exception_translator([](std::exception_ptr pending) {
    try {
      if (pending) std::rethrow_exception(pending);
    } catch (const python_module::StopError& error) {
      python_module::RaiseInPython(error);
    }
  });
  python_module::BindProgramFile(m);
  python_module::BindPicture(m);
  python_module::BindFrames(m);
  python_module::BindRun(m);
  python_module::BindKit(m);
}
