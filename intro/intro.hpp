#pragma once
// The intro engine. Its procedures are flat, take no arguments (or a few small ones) and
// keep all their state in the data image in emulated memory; `Intro` only names where the
// areas lie; fields are read and written by their entry in the layout table through the
// typed view (formats/field_view.hpp).
//
//   RunIntro: pre-effect (text mode) -> mode 13h -> keyboard filter -> palette copy ->
//   entry effect -> frame loop (ScrollerFrame, CycleColours, KeyReady) -> key read ->
//   filter removed -> exit effect -> text mode -> end screen -> exit text -> exit 0

#include <cstdint>

#include "formats/field_view.hpp"
#include "formats/intro/intro_layout.hpp"
#include "platform/pc.hpp"

namespace intro {

class Intro : public formats::FieldView<formats::LoadedImage> {
 public:
  explicit Intro(pc::Pc& pc, uint16_t load_segment = pc::Pc::kLoadSegment)
      : FieldView(formats::LoadedImage(pc.memory(), load_segment)), pc_(pc) {}

  pc::Pc& pc() { return pc_; }
  pc::Memory& memory() { return pc_.memory(); }

  uint16_t Segment(Area area) const {
    return static_cast<uint16_t>(store().load_segment() + AreaOf(area).segment);
  }
  // Address of byte `byte_in_field` of a field (16-bit offset wrap within its segment).
  pc::FarPtr At(const Field& f, uint32_t byte_in_field = 0) const {
    return store().At(f, byte_in_field);
  }
  pc::FarPtr GlyphSheetOrigin() const { return {Segment(Area::kGlyphSheet), kGlyphSheetOrigin}; }

 private:
  pc::Pc& pc_;
};

// Lifecycle and keyboard filter.
[[noreturn]] void RunIntro(Intro& intro);
void RunPreEffect(Intro& intro);
void RunEntryEffect(Intro& intro);
void RunExitEffect(Intro& intro);
void ShowPicture(Intro& intro);
void LoadPicturePalette(Intro& intro);
void CopyPictureAtRetrace(Intro& intro);
void InstallKeyboardFilter(Intro& intro);
void RemoveKeyboardFilter(Intro& intro);
void KeyboardFilter(Intro& intro);
// Where the filter's code lies in the code area; vector 9 points here while it is installed.
inline constexpr uint16_t kKeyboardFilterOffset = 0x0600;
// Makes the filter's code present at its address (the loader calls it).
void PlaceKeyboardFilter(Intro& intro);

// Scroller and colour cycling.
void ScrollerFrame(Intro& intro);
uint8_t ReadScript(Intro& intro);  // the next glyph byte, after the commands before it
void InsertGlyph(Intro& intro, uint8_t glyph);
void ShiftScrollBuffer(Intro& intro);
void DrawScroller(Intro& intro);
void StreamRanges(Intro& intro);
void CycleColours(Intro& intro);
void RotateRange(Intro& intro, uint16_t range);
// lastRange as the frame loop uses it: at most 19, the last of the 20 range slots.
int LastRangeWithinArrays(Intro& intro);

// Palette fades.
void FadeOutStep(Intro& intro);
void FadeInStep(Intro& intro);
void FadeTextToBlack(Intro& intro);
void FadeInPicture(Intro& intro);
void FadeOutToBlack(Intro& intro);

// Tile wipes and split-screen slides.
// Draws the 160 tiles of `table` (entryTileOrder or exitTileOrder), one a frame.
void RunTileOrder(Intro& intro, const Field& table);
void CopyTile(Intro& intro, uint8_t tile_code);
void ClearTile(Intro& intro, uint8_t tile_code);
void SetSplitLine(Intro& intro, uint16_t line);
void RevealByTiles(Intro& intro);
void EraseByTiles(Intro& intro);
void SlidePictureUp(Intro& intro);
void SlidePictureDown(Intro& intro);

}  // namespace intro
