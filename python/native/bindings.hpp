#pragma once
// The parts of the Python module `retro_display_players._native`, each binding its own
// classes and functions (module.cpp puts them together).

#include <pybind11/pybind11.h>

namespace python_module {

void BindProgramFile(pybind11::module_& m);
void BindPicture(pybind11::module_& m);
void BindFrames(pybind11::module_& m);
void BindRun(pybind11::module_& m);
void BindKit(pybind11::module_& m);

}  // namespace python_module
