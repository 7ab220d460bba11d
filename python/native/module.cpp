// retro_display_players._native: the formats, the host and both engines for Python. The
// package around it (retro_display_players/__init__.py) gives the calls their Python forms.

#include <pybind11/pybind11.h>

#include "host/option_table.hpp"
#include "python/native/bindings.hpp"
#include "python/native/stop_error.hpp"

PYBIND11_MODULE(_native, m) {
  m.doc() = "The native part of retro_display_players; use the package, not this module.";
  m.attr("version") = PROJECT_VERSION;
  // The machines --machine takes, from the option table, in its order.
  pybind11::tuple machines(host::OptionFor(host::kShowpicOnly, "--machine").choices.size());
  std::size_t i = 0;
  for (std::string_view name : host::OptionFor(host::kShowpicOnly, "--machine").choices)
    machines[i++] = pybind11::str(name.data(), name.size());
  m.attr("machines") = machines;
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
