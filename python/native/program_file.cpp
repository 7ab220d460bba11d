// open(): a file's kind, its fields by name as --info lists them, and its problems.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>

#include "formats/field_view.hpp"
#include "formats/intro/demo_intro.hpp"
#include "formats/intro/image_validator.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/showpic/demo_picture.hpp"
#include "formats/showpic/picture_validator.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/front_end.hpp"
#include "host/program_names.hpp"
#include "platform/video/text_font.hpp"
#include "python/native/bindings.hpp"
#include "python/native/loaded_file.hpp"
#include "python/native/stop_error.hpp"
#include "tools/kit/folder_files.hpp"

namespace python_module {

namespace py = pybind11;

// The file is moved into the object before it is parsed, so whatever the parse result refers to
// lies in loaded->file and lives as long as the object. A file that does not parse is no error
// here: exe and kind keep their initial values and not_executable takes the parser's line.
std::shared_ptr<const LoadedFile> LoadedFile::Load(host::ProgramFile file) {
  auto loaded = std::make_shared<LoadedFile>();
  loaded->file = std::move(file);
  if (auto exe = host::ParseProgram(loaded->file)) {
    loaded->exe = *exe;
    loaded->kind = formats::IdentifyProgram(*exe).kind;
  } else {
    loaded->not_executable = exe.error().line;
  }
  return loaded;
}

// There is no default label, so a compiler that warns of unhandled enumerators points here when a
// kind is added. kOther leaves by its break and shares the last return.
const char* LoadedFile::kind_name() const {
  switch (kind) {
    case formats::ProgramKind::kIntro:
      return "intro";
    case formats::ProgramKind::kShowpic:
      return "picture";
    case formats::ProgramKind::kOther:
      break;
  }
  return "other";
}

namespace {

// A field's value: a number, a list of numbers, or bytes for the texts and byte arrays.
template <typename Field>
py::object FieldValue(const formats::ModuleView& view, const Field& f) {
  // Elements are read unsigned, then narrowed to their own width for the sign: byte FFh gives -1
  // if signed and 255 if not, word FFFEh gives -2 or 65534. int64_t holds both readings.
  auto element = [&](uint32_t i) -> int64_t {
    const uint32_t v = f.element_bytes == 1 ? view.Byte(f, i) : view.Word(f, i);
    return f.is_signed ? (f.element_bytes == 1 ? int64_t{static_cast<int8_t>(v)}
                                               : int64_t{static_cast<int16_t>(v)})
                       : int64_t{v};
  };
  // Tested before the byte case, so a field of one byte comes out as a number and not as bytes of
  // length 1.
  if (f.count == 1) return py::int_(element(0));
  // Byte arrays go out raw; is_signed plays no part for them.
  if (f.element_bytes == 1) {
    const auto bytes = view.Bytes(f);
    return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // What is left are arrays of words, each element with its sign applied.
  py::list values;
  for (uint32_t i = 0; i < f.count; ++i) values.append(element(i));
  return values;
}

// Needs a parsed file. Fields() calls it for kIntro alone, a kind that Load sets only after a
// successful parse. A module that ends before kAreasEnd gives an empty dict, and no field is read
// from it.
py::dict IntroFields(const LoadedFile& file) {
  py::dict fields;
  const auto module = file.exe->load_module;
  if (module.size() < intro::kAreasEnd) return fields;
  const auto view = formats::ViewModule(module);
  for (const intro::Field* f : intro::kDataFields)
    if (!f->is_reserved()) fields[py::str(std::string(f->name))] = FieldValue(view, *f);
  return fields;
}

// Like IntroFields, needs a parsed file. The entries come from two sources: header fields read
// from the module under their own names, and sizes worked out here that no field stores.
py::dict PictureFields(const LoadedFile& file) {
  py::dict fields;
  const auto module = file.exe->load_module;
  // This also keeps the unsigned subtraction for pictureDataBytes from wrapping: a module of
  // exactly kPictureDataOffset bytes gives 0, and a shorter one never gets there.
  if (module.size() < showpic::kPictureDataOffset) return fields;
  const auto view = formats::ViewModule(module);
  namespace f = showpic::field;
  for (const showpic::Field* field : {&f::kSignature, &f::kVersion, &f::kDataOffset, &f::kWidth,
                                      &f::kHeight, &f::kBytesPerLine, &f::kDepth, &f::kCompression})
    fields[py::str(std::string(field->name))] = FieldValue(view, *field);
  // The creator's name ends at its first NUL.
  const auto creator = view.Bytes(f::kCreator);
  // Without a NUL, find returns the end and the whole field is the name. With 'A', 'B', 0 at its
  // start, end - begin is 2 and the name is b"AB".
  const auto end = std::find(creator.begin(), creator.end(), uint8_t{0});
  fields["creator"] = py::bytes(reinterpret_cast<const char*>(creator.data()),
                                static_cast<std::size_t>(end - creator.begin()));
  fields["headerBytes"] = file.exe->header.header_bytes();
  fields["loadModuleBytes"] = module.size();
  fields["pictureDataBytes"] = module.size() - showpic::kPictureDataOffset;
  return fields;
}

// Builds the dict anew at each call, so a caller who changes the one received does not change the
// file.
py::dict Fields(const LoadedFile& file) {
  switch (file.kind) {
    case formats::ProgramKind::kIntro:
      return IntroFields(file);
    case formats::ProgramKind::kShowpic:
      return PictureFields(file);
    case formats::ProgramKind::kOther:
      break;
  }
  return {};
}

// What the validator of the file's kind finds (a file too short for the intro's areas is
// refused when it is used).
std::vector<std::string> Problems(const LoadedFile& file) {
  std::vector<std::string> problems;
  const auto module = file.exe->load_module;
  std::vector<formats::ImageProblem> found;
  if (file.kind == formats::ProgramKind::kIntro && module.size() >= intro::kAreasEnd)
    found = intro::ValidateIntroImage(module);
  else if (file.kind == formats::ProgramKind::kShowpic)
    found = showpic::ValidateShowpicImage(module);
  // Only the message texts go to Python. The list found is local, so its strings can be moved out.
  for (auto& p : found) problems.push_back(std::move(p.message));
  return problems;
}

// The whole file, so that the kit's unpack loses nothing of it; the engines read no further
// than DOS would load.
std::shared_ptr<const LoadedFile> OpenPath(const std::string& path) {
  // kNoInput reaches Python as InputError and kBadData as BadDataError (see ClassFor in
  // stop_error.cpp), so the code chosen at each throw decides what a caller can catch.
  if (path.empty()) throw StopError({host::exit_code::kNoInput, "the path is empty; give a file"});
  const std::string label = host::InputLabel(path);
  pc::Expected<host::InputBytes> input;
  {
    // Other Python threads run while the disk is read. The block may touch no Python object; path
    // is already a C++ string. input is declared outside so that it outlives the block, and the
    // GIL is held again before the checks below.
    py::gil_scoped_release unlocked;
    input = host::ReadInput(path, tools::kit::kLargestPartBytes);
  }
  if (!input)
    throw StopError(host::StopAt(host::exit_code::kNoInput, label, input.error()).value());
  // A file over the limit is refused, not handed on in part. The shift by 20 turns bytes into MiB:
  // 1048576 >> 20 is 1.
  if (input->cut)
    throw StopError(host::StopAt(host::exit_code::kBadData, label,
                                 "is larger than " +
                                     std::to_string(tools::kit::kLargestPartBytes >> 20) +
                                     " MiB; no intro or picture is")
                        .value());
  return LoadedFile::Load(host::ProgramFile{path, label, std::move(input->bytes)});
}

// Copies the buffer into a vector of its own, so the result does not depend on the Python object
// after the call, even if that is a bytearray changed later.
std::shared_ptr<const LoadedFile> OpenBytes(const py::buffer& data, const std::string& name) {
  const py::buffer_info info = data.request();
  // An array of 16-bit items has itemsize 2 and a two-dimensional memoryview has ndim 2; both are
  // refused, because info.size counts items and is used below as a count of bytes.
  if (info.ndim > 1 || info.itemsize != 1)
    throw StopError({host::exit_code::kBadOptions, "data: give bytes, one byte an item"});
  const auto* first = static_cast<const uint8_t*>(info.ptr);
  // "-" names no file: the typed command is then the program's own name.
  return LoadedFile::Load(host::ProgramFile{name.empty() ? "-" : name,
                                            name.empty() ? "<bytes>" : name,
                                            std::vector<uint8_t>(first, first + info.size)});
}

}  // namespace

void BindProgramFile(py::module_& m) {
  // No constructor is bound, so Python gets these objects from the functions below. The properties
  // are read-only, in keeping with the const pointer that Load returns.
  py::class_<LoadedFile, std::shared_ptr<LoadedFile>>(m, "ProgramFile",
                                                      "A program file, read; see open().")
      .def_property_readonly(
          "kind", &LoadedFile::kind_name,
          "\"intro\", \"picture\" or \"other\", by the marks each kind of file carries")
      .def_property_readonly(
          "label", [](const LoadedFile& f) { return f.file.label; },
          "The file as messages name it: the path as given, or the name given with bytes")
      .def_property_readonly(
          "data",
          [](const LoadedFile& f) {
            // Copies the whole file at each access; a caller who needs it repeatedly does better
            // to keep the result.
            return py::bytes(reinterpret_cast<const char*>(f.file.bytes.data()),
                             f.file.bytes.size());
          },
          "The file's bytes")
      .def_property_readonly(
          "fields", &Fields,
          "Every field by name, as --info lists them: numbers, lists of numbers, bytes for texts "
          "and byte areas; empty for a file of neither kind or one too short")
      .def_property_readonly(
          "problems", &Problems,
          "What the intro validator finds against the engine's limits, one line each; a file with "
          "problems still plays (run(strict=True) refuses it)");
  m.def("open_path", &OpenPath, py::arg("path"));
  m.def("open_bytes", &OpenBytes, py::arg("data"), py::arg("name") = "");
  // The built-in files go through Load like any other, so their kind and fields are found from
  // their bytes and not assumed.
  m.def("built_in_intro", [] {
    return LoadedFile::Load(host::ProgramFile{"", host::kBuiltInIntroLabel,
                                              formats::BuildDemoIntro(&pc::TextFont::BuiltIn())});
  });
  m.def(
      "built_in_picture",
      [](int depth) {
        // The check comes before the cast to int16_t, which would otherwise let some wrong values
        // through: 65544 narrows to 8.
        if (depth != 8 && depth != 4 && depth != 1)
          throw StopError({host::exit_code::kBadOptions,
                           "depth: the built-in picture comes in depths 8, 4 and 1, not " +
                               std::to_string(depth)});
        return LoadedFile::Load(host::ProgramFile{
            "", host::kBuiltInPictureLabel,
            formats::DemoPictureBuilder(&pc::TextFont::BuiltIn(), static_cast<int16_t>(depth))
                .Build()});
      },
      py::arg("depth") = 8);
}

}  // namespace python_module
