// Frames: the native pixels of a refresh, and the 4:3 picture the monitor showed of it.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "host/exit_codes.hpp"
#include "host/record/recording_canvas.hpp"
#include "python/native/bindings.hpp"
#include "python/native/frame_object.hpp"
#include "python/native/stop_error.hpp"

namespace python_module {

namespace py = pybind11;

namespace {

// Lays the colours out as consecutive red, green and blue bytes, so the colour of palette index i
// starts at byte 3 * i: index 5 is bytes 15, 16 and 17. The values of NativePixels index into this
// table.
py::bytes Palette(const pc::Frame& frame) {
  std::string rgb;
  rgb.reserve(768);
  for (const pc::Rgb& c : frame.colours) {
    rgb += static_cast<char>(c.red);
    rgb += static_cast<char>(c.green);
    rgb += static_cast<char>(c.blue);
  }
  return py::bytes(rgb);
}

// A row a pixel row of the mode (mode 13h shows each twice: one is kept).
py::bytes NativePixels(const pc::Frame& frame) {
  std::string pixels;
  // Each factor is widened before the multiplication, so the product is not formed in int. The
  // reservation only avoids regrowth; the length of the result comes from the rows appended below.
  pixels.reserve(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
  for (int y = 0; y < frame.height; ++y) {
    const auto row = frame.NativeRow(y);
    pixels.append(reinterpret_cast<const char*>(row.data()), row.size());
  }
  return py::bytes(pixels);
}

// RGB bytes of the frame filling a width x height canvas as the monitor showed it.
py::bytes ShownRgb(const pc::Frame& frame, int width, int height) {
  // Checked before anything is allocated: a negative size would turn into a huge one in the casts
  // below, and the upper bound keeps the buffer to 8192 * 8192 * 3 = 201,326,592 bytes.
  if (width < 1 || height < 1 || width > 8192 || height > 8192)
    throw StopError({host::exit_code::kBadOptions,
                     "size: " + std::to_string(width) + "x" + std::to_string(height) +
                         " is no canvas; give 1 to 8192 pixels each way"});
  // Zero bytes are black, so when Draw returns false the caller still gets a black picture of the
  // full size asked for.
  std::string rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, '\0');
  {
    // Nothing inside this block may touch a Python object. The block ends before py::bytes is
    // built, because that needs the GIL back.
    py::gil_scoped_release unlocked;
    host::RecordingCanvas canvas({width, height}, host::CanvasShape::kFourThree);
    if (canvas.Draw(frame)) {
      std::vector<uint32_t> row(static_cast<std::size_t>(width));
      char* out = rgb.data();
      for (int y = 0; y < height; ++y) {
        canvas.RowToXrgb(y, row);
        // The casts keep the low eight bits of each shift: 0x00112233 gives 0x11, 0x22, 0x33, and
        // the top byte is dropped. Three bytes a pixel fill the buffer exactly.
        for (const uint32_t xrgb : row) {
          *out++ = static_cast<char>(xrgb >> 16);
          *out++ = static_cast<char>(xrgb >> 8);
          *out++ = static_cast<char>(xrgb);
        }
      }
    }
  }
  return py::bytes(rgb);
}

}  // namespace

// No constructor is bound, so Python code gets a Frame only from the module. Reading palette or
// pixels builds a new bytes object each time, so a loop should keep the result.
void BindFrames(py::module_& m) {
  py::class_<FrameObject>(m, "Frame", "One refresh of a run; see ProgramFile.run().")
      .def_property_readonly(
          "refresh", [](const FrameObject& f) { return f.frame->refresh_index; },
          "The refresh it was taken at, from 0")
      .def_property_readonly(
          "time_ns", [](const FrameObject& f) { return f.frame->time_ns; },
          "Emulated nanoseconds from the start of the run")
      .def_property_readonly(
          "mode", [](const FrameObject& f) { return f.frame->mode; },
          "The video mode shown (0x03 text, 0x13 320x200x256 ...)")
      .def_property_readonly(
          "width", [](const FrameObject& f) { return f.frame->width; },
          "Pixels across, in the mode's own pixels")
      .def_property_readonly(
          "height", [](const FrameObject& f) { return f.frame->height; }, "Pixel rows")
      .def_property_readonly(
          "pixel_aspect",
          [](const FrameObject& f) {
            const auto a = f.frame->NativePixelAspect();
            return py::make_tuple(a.x_pixels_per_unit, a.y_pixels_per_unit);
          },
          "Pixels per unit across and down at 4:3, as a PNG's pHYs")
      .def_property_readonly(
          "palette", [](const FrameObject& f) { return Palette(*f.frame); },
          "256 RGB colours, 768 bytes")
      .def_property_readonly(
          "pixels", [](const FrameObject& f) { return NativePixels(*f.frame); },
          "A palette index a pixel, row by row")
      .def(
          "shown_rgb",
          [](const FrameObject& f, int width, int height) {
            return ShownRgb(*f.frame, width, height);
          },
          py::arg("width") = 640, py::arg("height") = 480);
}

}  // namespace python_module
