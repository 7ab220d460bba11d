// A file's picture without running it, as `picture-tool convert` writes it: its own size, its
// palette, a byte a pixel; and the PNG of it.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <mutex>
#include <optional>

#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/picture/batch_convert.hpp"
#include "host/picture/picture_png.hpp"
#include "host/picture/program_picture.hpp"
#include "host/process.hpp"
#include "host/stop.hpp"
#include "python/native/bindings.hpp"
#include "python/native/loaded_file.hpp"
#include "python/native/stop_error.hpp"

namespace python_module {

namespace py = pybind11;

namespace {

class Picture {
 public:
  static Picture Open(std::shared_ptr<const LoadedFile> file) {
    if (!file->exe) throw StopError({host::exit_code::kBadData, file->not_executable});
    auto picture = host::ProgramPicture::Open(*file->exe);
    if (!picture)
      throw StopError(
          host::StopAt(host::exit_code::kBadData, file->file.label, picture.error()).value());
    return Picture(std::move(file), std::move(*picture));
  }

  int width() const { return picture_.form().width; }
  int height() const { return picture_.form().height; }
  double pixel_height() const { return picture_.pixel_height(); }
  const char* kind() const { return file_->kind_name(); }

  py::bytes palette() const {
    std::string rgb;
    rgb.reserve(768);
    for (const pc::Rgb& c : picture_.form().colours) {
      rgb += static_cast<char>(c.red);
      rgb += static_cast<char>(c.green);
      rgb += static_cast<char>(c.blue);
    }
    return py::bytes(rgb);
  }

  // The lines are decoded when first asked for, without the GIL.
  py::bytes pixels() {
    Decode();
    return py::bytes(reinterpret_cast<const char*>(pixels_->data()), pixels_->size());
  }
  std::string warning() {
    Decode();
    return note_;
  }
  int highest_index() const {
    py::gil_scoped_release unlocked;
    return picture_.HighestIndex();
  }

  // The PNG `picture-tool convert` writes; the warning about odd lines, or "".
  std::string SavePng(const std::filesystem::path& path) const {
    pc::Expected<formats::ExtractResult> written;
    {
      py::gil_scoped_release unlocked;
      written = host::WritePicturePng(picture_, path);
    }
    if (!written) throw StopError({host::exit_code::kCannotWrite, written.error().message});
    return Note(written->note);
  }

 private:
  Picture(std::shared_ptr<const LoadedFile> file, host::ProgramPicture picture)
      : file_(std::move(file)), picture_(std::move(picture)) {}

  std::string Note(const std::string& note) const {
    return note.empty() ? note : file_->file.label + ": warning: " + note;
  }

  void Decode() {
    if (pixels_) return;
    std::vector<uint8_t> pixels;
    formats::ExtractResult result;
    {
      py::gil_scoped_release unlocked;
      const auto width = static_cast<std::size_t>(picture_.form().width);
      pixels.reserve(width * static_cast<std::size_t>(picture_.form().height));
      result = picture_.Decode([&](std::span<const uint8_t> row) {
        pixels.insert(pixels.end(), row.begin(), row.end());
        return true;
      });
    }
    note_ = Note(result.note);
    pixels_ = std::move(pixels);
  }

  std::shared_ptr<const LoadedFile> file_;
  host::ProgramPicture picture_;
  std::optional<std::vector<uint8_t>> pixels_;
  std::string note_;
};

// As picture-tool convert: the blocks of a picture after another are reused rather than
// mapped afresh each time (the WebP recorder asks for the same).
void KeepHeapBlocks() {
  static std::once_flag heap_kept;
  std::call_once(heap_kept, host::KeepLargeBlocksInTheHeap);
}

}  // namespace

void BindPicture(py::module_& m) {
  py::class_<Picture>(m, "Picture", "A file's picture, at its own size; see ProgramFile.picture().")
      .def_property_readonly("width", &Picture::width, "Pixels across")
      .def_property_readonly("height", &Picture::height, "Pixels down")
      .def_property_readonly("kind", &Picture::kind,
                             "The kind of file it came from: \"intro\" or \"picture\"")
      .def_property_readonly("pixel_height", &Picture::pixel_height,
                             "How tall a pixel shows against its width (1.2 for 320x200 at 4:3)")
      .def_property_readonly("palette", &Picture::palette, "256 RGB colours, 768 bytes, at 8 bits")
      .def_property_readonly("pixels", &Picture::pixels,
                             "A palette index a pixel, row by row from the top")
      .def_property_readonly("warning", &Picture::warning,
                             "What was odd in the picture's lines (data that end early, lines cut "
                             "in their codes), or \"\"")
      .def_property_readonly("highest_index", &Picture::highest_index,
                             "The highest palette index the picture uses")
      .def("save_png", &Picture::SavePng, py::arg("path"),
           "Writes the PNG picture-tool convert writes (indexed, in the fewest bits, a line at a "
           "time) and returns its warning, or \"\". Raises OutputFailedError.");
  m.def("picture_of", &Picture::Open, py::arg("file"));
  // A file read, decoded and written in one call without the GIL, as picture-tool convert
  // does each file: threads converting files wait for nothing but the disk.
  m.def(
      "convert",
      [](const std::string& input, const std::filesystem::path& output) {
        host::Step<std::string> note;
        {
          py::gil_scoped_release unlocked;
          KeepHeapBlocks();
          note = host::WriteProgramPicture(input, output);
        }
        const std::string odd = Take(std::move(note));
        return odd.empty() ? odd : host::InputLabel(input) + ": warning: " + odd;
      },
      py::arg("input"), py::arg("output"));
  // Many files on threads of the module's own, the GIL released for the whole batch: what a
  // Python thread pool spends on each file (its queue, its futures, the GIL taken back between
  // files) is not spent at all.
  m.def(
      "convert_all",
      [](const std::vector<std::string>& inputs, const std::vector<std::filesystem::path>& outputs,
         int threads) {
        if (inputs.size() != outputs.size())
          throw StopError({host::exit_code::kBadOptions,
                           std::to_string(inputs.size()) + " files but " +
                               std::to_string(outputs.size()) + " PNG files to write"});
        if (threads < 1 || threads > host::kMaxBatchJobs)
          throw StopError({host::exit_code::kBadOptions, "threads must be 1 to " +
                                                             std::to_string(host::kMaxBatchJobs) +
                                                             ", not " + std::to_string(threads)});
        std::vector<host::Step<std::string>> notes;
        {
          py::gil_scoped_release unlocked;
          KeepHeapBlocks();
          notes = host::WriteProgramPictures(inputs, outputs, threads, nullptr);
        }
        py::list results;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
          if (!notes[i]) {
            results.append(ExceptionFor(notes[i].error()));
          } else {
            results.append(notes[i]->empty()
                               ? *notes[i]
                               : host::InputLabel(inputs[i]) + ": warning: " + *notes[i]);
          }
        }
        return results;
      },
      py::arg("inputs"), py::arg("outputs"), py::arg("threads"));
}

}  // namespace python_module
