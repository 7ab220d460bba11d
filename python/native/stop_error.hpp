#pragma once
// A host stop (one line and an exit code) on its way to Python: thrown by the bindings, turned
// into the exception class of its kind by the translator module.cpp registers (the classes are
// defined in retro_display_players/_errors.py).

#include <pybind11/pybind11.h>

#include <exception>
#include <string>
#include <utility>

#include "host/stop.hpp"

namespace python_module {

class StopError : public std::exception {
 public:
  explicit StopError(host::Stop stop) : stop_(std::move(stop)) {}
  const host::Stop& stop() const { return stop_; }
  const char* what() const noexcept override { return stop_.line.c_str(); }

 private:
  host::Stop stop_;
};

// The step's value, or its stop thrown.
template <typename T>
T Take(host::Step<T> step) {
  if (!step) throw StopError(std::move(step.error()));
  if constexpr (!std::is_void_v<T>) return std::move(*step);
}

// The Python exception for `stop`, not raised (with the GIL held).
pybind11::object ExceptionFor(const host::Stop& stop);
// Raises the Python exception for `error` (called with the GIL held, from the translator).
void RaiseInPython(const StopError& error);

}  // namespace python_module
