#pragma once
// The picture viewer engine. Like the intro engine, its procedures are flat and keep their
// state in the ViewerImage in emulated memory; `Viewer` only names the image's segment and
// reads and writes fields by their entry in the layout table.
//
//   ViewerMain: NormaliseDataOffset -> ParseCommandLine (or DetectAdapter) -> activeAdapter
//   -> SetDisplayMode -> RenderPicture -> ReadKey -> RestoreTextMode -> exit 0

#include <cstdint>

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

class Viewer {
 public:
  explicit Viewer(pc::Pc& pc, uint16_t image_segment = pc::Pc::kLoadSegment)
      : pc_(pc), segment_(image_segment) {}

  pc::Pc& pc() { return pc_; }
  pc::Memory& memory() { return pc_.memory(); }
  uint16_t segment() const { return segment_; }

  pc::FarPtr At(const Field& f, uint32_t byte_in_field = 0) const {
    return {segment_, static_cast<uint16_t>(f.offset + byte_in_field)};
  }
  uint8_t Byte(const Field& f, uint32_t index = 0) { return memory().Read8(At(f, index)); }
  uint16_t Word(const Field& f, uint32_t index = 0) { return memory().Read16(At(f, 2 * index)); }
  int16_t SignedWord(const Field& f, uint32_t index = 0) {
    return static_cast<int16_t>(Word(f, index));
  }
  void SetWord(const Field& f, uint16_t value, uint32_t index = 0) {
    memory().Write16(At(f, 2 * index), value);
  }
  void Print(const Field& text) { pc_.PrintText(At(text), text.size_bytes()); }

 private:
  pc::Pc& pc_;
  uint16_t segment_;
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
