#pragma once
// The picture viewer engine. Like the intro engine, its procedures are flat and keep their
// state in the ViewerImage in emulated memory; `Viewer` only names the image's segment;
// fields are read and written by their layout entry through the typed view
// (formats/field_view.hpp).
//
//   ViewerMain: NormaliseDataOffset -> ParseCommandLine (or DetectAdapter) -> activeAdapter
//   -> SetDisplayMode -> RenderPicture -> ReadKey -> RestoreTextMode -> exit 0

#include <cstdint>

#include "formats/field_view.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "platform/pc.hpp"

namespace showpic {

// Which adapter the viewer drives.
enum AdapterCode : int16_t {
  kAdapterNone = -1,
  kAdapterCga = 1,
  kAdapterEga = 3,
  kAdapterHercules = 7,
  kAdapterVga = 9,
};

class Viewer : public formats::FieldView<formats::LoadedImage> {
 public:
  explicit Viewer(pc::Pc& pc, uint16_t image_segment = pc::Pc::kLoadSegment)
      : FieldView(formats::LoadedImage(pc.memory(), image_segment)), pc_(pc) {}

  pc::Pc& pc() { return pc_; }
  pc::Memory& memory() { return pc_.memory(); }
  uint16_t segment() const { return store().load_segment(); }

  pc::FarPtr At(const Field& f, uint32_t byte_in_field = 0) const {
    return store().At(f, byte_in_field);
  }
  void Print(const Field& text) { pc_.PrintText(At(text), text.size_bytes()); }

 private:
  pc::Pc& pc_;
};

void NormaliseDataOffset(Viewer& viewer);
int16_t ParseCommandLine(Viewer& viewer);
int16_t DetectAdapter(Viewer& viewer);
bool ProbeHercules(Viewer& viewer);

// Display modes (display_mode.cpp).
bool SetDisplayMode(Viewer& viewer);
void ProgramHercules(Viewer& viewer, uint8_t mode_value, const Field& table, uint16_t fill_word,
                     uint16_t fill_count);
void RestoreTextMode(Viewer& viewer);
void LoadPalette16(Viewer& viewer);
void LoadPalette256(Viewer& viewer);

// Drawing (render.cpp). `source` moves on past what the line used.
[[noreturn]] void ViewerMain(Viewer& viewer);
void RenderPicture(Viewer& viewer);
void CopyLine(Viewer& viewer, pc::FarPtr& source, pc::FarPtr destination);
void DecodeRleLine(Viewer& viewer, pc::FarPtr& source, pc::FarPtr destination);

// The first steps of the run: where the picture data begin, which adapter to drive (from
// the command line or by detection), stored in activeAdapter. Without an adapter it prints
// the no-adapter message and the help text and exits with code 1.
int16_t SelectAdapter(Viewer& viewer);

}  // namespace showpic
