#include "python/native/stop_error.hpp"

#include <pybind11/pybind11.h>

#include "host/exit_codes.hpp"

namespace python_module {

namespace py = pybind11;

namespace {

// The class for each kind of stop, by the exit code the programs give it.
const char* ClassFor(int exit_code) {
  namespace code = host::exit_code;
  switch (exit_code) {
    case code::kBadOptions:
      return "BadOptionError";
    case code::kBadData:
      return "BadDataError";
    case code::kNoInput:
      return "InputError";
    case code::kCannotWrite:
    case code::kIoError:
      return "OutputFailedError";
    default:
      return "Error";
  }
}

}  // namespace

void RaiseInPython(const StopError& error) {
  const host::Stop& stop = error.stop();
  if (stop.exit_code == host::exit_code::kInternalError) {
    PyErr_SetString(PyExc_MemoryError, stop.line.c_str());
    return;
  }
  const py::object errors = py::module_::import("retro_display_players._errors");
  const py::object exception = errors.attr(ClassFor(stop.exit_code))(stop.line, stop.exit_code);
  PyErr_SetObject(exception.get_type().ptr(), exception.ptr());
}

}  // namespace python_module
