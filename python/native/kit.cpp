// The authoring kit: a file unpacked into a folder of ordinary files, a folder packed back
// into a file, each with the warnings picture-tool prints.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <filesystem>

#include "host/exit_codes.hpp"
#include "host/output/output_file.hpp"
#include "python/native/bindings.hpp"
#include "python/native/loaded_file.hpp"
#include "python/native/stop_error.hpp"
#include "tools/kit/intro_folder.hpp"
#include "tools/kit/showpic_folder.hpp"
#include "tools/kit_stop.hpp"

namespace python_module {

namespace py = pybind11;
namespace fs = std::filesystem;

namespace {

// Returns the warnings of the unpacking; a failure is thrown as a StopError instead. The replace
// flag is passed on to the unpackers as replace_files.
std::vector<std::string> Unpack(const std::shared_ptr<const LoadedFile>& file,
                                const std::string& folder, bool replace) {
  tools::kit::UnpackOptions options;
  options.replace_files = replace;
  // Refusing kOther here lets the choice below treat whatever is not an intro as a picture.
  if (file->kind == formats::ProgramKind::kOther)
    throw StopError(host::StopAt(host::exit_code::kBadData, file->file.label,
                                 "is neither an intro nor a showpic picture; unpack takes those")
                        .value());
  // Held to the end of the function. That works because the result is a plain vector, which
  // pybind11 turns into a Python list after the return, once the GIL is taken back.
  py::gil_scoped_release unlocked;
  auto warnings = file->kind == formats::ProgramKind::kIntro
                      ? tools::kit::UnpackIntro(file->file, folder, options)
                      : tools::kit::UnpackShowpic(file->file, folder, options);
  if (!warnings) throw StopError(tools::StopOf(warnings.error()).value());
  return std::move(*warnings);
}

// `out`, when not empty, gets the file whole or not at all, as picture-tool pack writes it.
py::tuple Pack(const std::string& folder, bool allow_broken, const std::string& out) {
  // Lives outside the unlocked block, since the Python objects made from it need the GIL.
  tools::kit::Result<tools::kit::PackedFile> packed;
  {
    py::gil_scoped_release unlocked;
    // The settings file says which kind the folder holds.
    std::error_code error;
    // The error_code overload makes a path that cannot be examined count as absent rather than
    // throw.
    const bool intro = fs::exists(fs::path(folder) / tools::kit::kIntroSettingsName, error);
    // When a folder holds both settings files, the intro one wins.
    const bool picture =
        !intro && fs::exists(fs::path(folder) / tools::kit::kPictureSettingsName, error);
    // Only an existing folder is refused here. A path that is no folder falls through to
    // PackIntro, and an error it returns is thrown after the block.
    if (!intro && !picture && fs::is_directory(folder, error))
      throw StopError(host::StopAt(host::exit_code::kNoInput, folder,
                                   "holds neither " + std::string(tools::kit::kIntroSettingsName) +
                                       " nor " + std::string(tools::kit::kPictureSettingsName))
                          .value());
    packed = picture ? tools::kit::PackShowpic(folder, {allow_broken})
                     : tools::kit::PackIntro(folder, {allow_broken});
    if (packed && !out.empty()) {
      host::OutputFile file;
      auto done = file.Open(out);
      // Each step runs only if the one before succeeded, so a failed Write is never committed and
      // its error is the one reported.
      if (done) done = file.Write(packed->bytes);
      if (done) done = file.Commit();
      if (!done) throw StopError({host::exit_code::kCannotWrite, done.error().message});
    }
  }
  if (!packed) throw StopError(tools::StopOf(packed.error()).value());
  auto result = std::move(*packed);
  // The bytes are returned even when they were also written to out.
  return py::make_tuple(
      py::bytes(reinterpret_cast<const char*>(result.bytes.data()), result.bytes.size()),
      result.warnings);
}

}  // namespace

// No argument has a default, so a caller has to pass each one.
void BindKit(py::module_& m) {
  m.def("unpack", &Unpack, py::arg("file"), py::arg("folder"), py::arg("replace"));
  m.def("pack", &Pack, py::arg("folder"), py::arg("allow_broken"), py::arg("out"));
}

}  // namespace python_module
