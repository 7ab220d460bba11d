/*
 * Turns a host stop into a Python exception object and sets it as the interpreter's current error.
 * RaiseInPython gets the object from ExceptionFor, which picks the class by exit code and looks it
 * up in the package's own Python module. An internal error goes round that module and becomes a
 * MemoryError.
 */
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

py::object ExceptionFor(const host::Stop& stop) {
  if (stop.exit_code == host::exit_code::kInternalError)
    return py::reinterpret_borrow<py::object>(PyExc_MemoryError)(stop.line);
  const py::object errors = py::module_::import("retro_display_players._errors");
  return errors.attr(ClassFor(stop.exit_code))(stop.line, stop.exit_code);
}

// PyErr_SetObject takes its own references, so the local object may go at return.
void RaiseInPython(const StopError& error) {
  const py::object exception = ExceptionFor(error.stop());
  PyErr_SetObject(exception.get_type().ptr(), exception.ptr());
}

}  // namespace python_module
