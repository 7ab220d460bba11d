#pragma once
// The intro's data image as a file format: every field of the loaded program's data areas,
// at its offset and width, defined once. The engine, the loader, the validator, the builder
// and `--info` all read this table.
//
// Load module (paragraph segments relative to the load segment):
//   0000h  engine code (1911 bytes); bytes 3-6 hold savedKeyboardVector
//   0077h  GlyphSheet: the font bitmap, 320 pixels a row, origin at offset 000Bh
//   1017h  IntroImage: 59,936 bytes of fields, run-time variables among them
//   1EB9h  PictureSegment: picture palette and 320x200 pixels
//   2E89h  stack (520 bytes, zero in the file)

#include <array>
#include <cstdint>
#include <string_view>

namespace intro {

enum class Area : uint8_t { kCode, kGlyphSheet, kImage, kPicture };

struct AreaInfo {
  Area area;
  std::string_view name;
  uint16_t segment;       // paragraphs from the start of the load module
  uint16_t first_offset;  // where the area's bytes begin within its segment
  uint32_t size_bytes;

  constexpr uint32_t module_offset() const { return uint32_t{segment} * 16 + first_offset; }
};

inline constexpr std::array kAreas = {
    AreaInfo{Area::kCode, "code", 0x0000, 0x0000, 1911},
    AreaInfo{Area::kGlyphSheet, "GlyphSheet", 0x0077, 0x000B, 63'989},
    AreaInfo{Area::kImage, "IntroImage", 0x1017, 0x0000, 59'936},
    AreaInfo{Area::kPicture, "PictureSegment", 0x1EB9, 0x0000, 64'774},
};

constexpr const AreaInfo& AreaOf(Area area) {
  return kAreas[static_cast<int>(area)];
}

inline constexpr uint16_t kGlyphSheetOrigin = 0x000B;  // offset of sheet pixel 0 in its segment
inline constexpr uint32_t kLoadModuleBytes = 191'134;
inline constexpr uint32_t kAreasEnd = 0x2E896;  // the load module must reach this far
inline constexpr uint16_t kStackSegment = 0x2E89;
inline constexpr uint16_t kStackPointer = 0x020E;
inline constexpr int kGlyphSheetRowBytes = 320;
// The scroller's geometry the engine relies on: scrollRows 1..50, glyphWidth 1..255.
inline constexpr int kMaxScrollRows = 50;
inline constexpr int kMaxGlyphWidth = 255;
// Colour ranges defined at once: the length of each range array (rangeDacStart ...).
inline constexpr uint16_t kMaxRanges = 20;

struct Field {
  std::string_view name;
  Area area;
  uint16_t offset;
  uint8_t element_bytes;  // 1 or 2 (words are little-endian)
  uint16_t count;         // elements
  bool is_signed;

  constexpr uint32_t size_bytes() const { return uint32_t{element_bytes} * count; }
  constexpr bool is_reserved() const { return name.starts_with("reserved"); }
  // Paragraphs from the start of the load module to the field's segment.
  constexpr uint16_t segment() const { return AreaOf(area).segment; }
};

namespace field {
using enum Area;
// clang-format off
inline constexpr Field kSavedKeyboardVector{"savedKeyboardVector", kCode, 0x0003, 2, 2, false};

inline constexpr Field kReserved00       {"reserved00h",      kImage, 0x0000, 1, 15, false};
inline constexpr Field kBanner           {"banner",           kImage, 0x000F, 1, 32, false};
inline constexpr Field kScriptPos        {"scriptPos",        kImage, 0x002F, 2, 1, false};
inline constexpr Field kReserved31       {"reserved31h",      kImage, 0x0031, 2, 1, false};
inline constexpr Field kPixelCount       {"pixelCount",       kImage, 0x0033, 1, 1, false};
inline constexpr Field kWorkPalette      {"workPalette",      kImage, 0x0034, 1, 768, false};
inline constexpr Field kTargetPalette    {"targetPalette",    kImage, 0x0334, 1, 768, false};
inline constexpr Field kFadeOutSteps     {"fadeOutSteps",     kImage, 0x0634, 1, 1, false};
inline constexpr Field kFadeInSteps      {"fadeInSteps",      kImage, 0x0635, 1, 1, false};
inline constexpr Field kReserved636      {"reserved636h",     kImage, 0x0636, 1, 1, false};
inline constexpr Field kCurrentPalette   {"currentPalette",   kImage, 0x0637, 1, 768, false};
inline constexpr Field kTileCounter      {"tileCounter",      kImage, 0x0937, 2, 1, false};
inline constexpr Field kTileMode         {"tileMode",         kImage, 0x0939, 1, 1, false};
inline constexpr Field kScrollBuffer     {"scrollBuffer",     kImage, 0x093A, 1, 32000, false};
inline constexpr Field kReserved863A     {"reserved863Ah",    kImage, 0x863A, 2, 1, false};
inline constexpr Field kRangeCountdown   {"rangeCountdown",   kImage, 0x863C, 2, kMaxRanges, false};
inline constexpr Field kCopyStart3       {"copyStart3",       kImage, 0x8664, 2, 1, false};
inline constexpr Field kCopyEnd3         {"copyEnd3",         kImage, 0x8666, 2, 1, false};
inline constexpr Field kCopyDest3        {"copyDest3",        kImage, 0x8668, 2, 1, false};
inline constexpr Field kCopyBytes        {"copyBytes",        kImage, 0x866A, 2, 1, false};
inline constexpr Field kCopyDest         {"copyDest",         kImage, 0x866C, 2, 1, false};
inline constexpr Field kSplitPos         {"splitPos",         kImage, 0x866E, 2, 1, true};
inline constexpr Field kReserved8670     {"reserved8670h",    kImage, 0x8670, 1, 315, false};
inline constexpr Field kExitText         {"exitText",         kImage, 0x87AB, 1, 50, false};
inline constexpr Field kEntryTileOrder   {"entryTileOrder",   kImage, 0x87DD, 1, 160, false};
inline constexpr Field kExitTileOrder    {"exitTileOrder",    kImage, 0x887D, 1, 160, false};
inline constexpr Field kPreEffect        {"preEffect",        kImage, 0x891D, 1, 1, false};
inline constexpr Field kEntryEffect      {"entryEffect",      kImage, 0x891E, 1, 1, false};
inline constexpr Field kExitEffect       {"exitEffect",       kImage, 0x891F, 1, 1, false};
inline constexpr Field kEntrySlideSpeed  {"entrySlideSpeed",  kImage, 0x8920, 2, 1, false};
inline constexpr Field kExitSlideSpeed   {"exitSlideSpeed",   kImage, 0x8922, 2, 1, false};
inline constexpr Field kLastRange        {"lastRange",        kImage, 0x8924, 2, 1, true};
inline constexpr Field kRangeDacStart    {"rangeDacStart",    kImage, 0x8926, 2, kMaxRanges, false};
inline constexpr Field kRangeStart3      {"rangeStart3",      kImage, 0x894E, 2, kMaxRanges, false};
inline constexpr Field kRangeEnd3        {"rangeEnd3",        kImage, 0x8976, 2, kMaxRanges, false};
inline constexpr Field kRangeBytes       {"rangeBytes",       kImage, 0x899E, 2, kMaxRanges, false};
inline constexpr Field kRangeDelay       {"rangeDelay",       kImage, 0x89C6, 2, kMaxRanges, false};
inline constexpr Field kScrollRows       {"scrollRows",       kImage, 0x89EE, 2, 1, false};
inline constexpr Field kGlyphWidth       {"glyphWidth",       kImage, 0x89F0, 2, 1, false};
inline constexpr Field kGlyphOffsets     {"glyphOffsets",     kImage, 0x89F2, 2, 256, false};
inline constexpr Field kReserved8BF2     {"reserved8BF2h",    kImage, 0x8BF2, 2, 1, false};
inline constexpr Field kScrollSpeed      {"scrollSpeed",      kImage, 0x8BF4, 2, 1, true};
inline constexpr Field kScrollScript     {"scrollScript",     kImage, 0x8BF6, 1, 4000, false};
inline constexpr Field kEndScreenBytes   {"endScreenBytes",   kImage, 0x9B96, 2, 1, false};
inline constexpr Field kEndScreen        {"endScreen",        kImage, 0x9B98, 1, 4000, false};
inline constexpr Field kRowSteps         {"rowSteps",         kImage, 0xAB38, 2, 50, false};
inline constexpr Field kScrollColumns    {"scrollColumns",    kImage, 0xAB9C, 2, 1, false};
inline constexpr Field kColumnOffsets    {"columnOffsets",    kImage, 0xAB9E, 2, 8001, false};

inline constexpr Field kReservedPicture  {"reservedPicture",  kPicture, 0x0000, 1, 6, false};
inline constexpr Field kPicturePalette   {"picturePalette",   kPicture, 0x0006, 1, 768, false};
inline constexpr Field kPicturePixels    {"picturePixels",    kPicture, 0x0306, 1, 64000, false};
// clang-format on
}  // namespace field

// Every field of IntroImage and PictureSegment, in offset order; together they cover both
// areas without gaps.
inline constexpr std::array kDataFields = {
    &field::kReserved00,      &field::kBanner,         &field::kScriptPos,
    &field::kReserved31,      &field::kPixelCount,     &field::kWorkPalette,
    &field::kTargetPalette,   &field::kFadeOutSteps,   &field::kFadeInSteps,
    &field::kReserved636,     &field::kCurrentPalette, &field::kTileCounter,
    &field::kTileMode,        &field::kScrollBuffer,   &field::kReserved863A,
    &field::kRangeCountdown,  &field::kCopyStart3,     &field::kCopyEnd3,
    &field::kCopyDest3,       &field::kCopyBytes,      &field::kCopyDest,
    &field::kSplitPos,        &field::kReserved8670,   &field::kExitText,
    &field::kEntryTileOrder,  &field::kExitTileOrder,  &field::kPreEffect,
    &field::kEntryEffect,     &field::kExitEffect,     &field::kEntrySlideSpeed,
    &field::kExitSlideSpeed,  &field::kLastRange,      &field::kRangeDacStart,
    &field::kRangeStart3,     &field::kRangeEnd3,      &field::kRangeBytes,
    &field::kRangeDelay,      &field::kScrollRows,     &field::kGlyphWidth,
    &field::kGlyphOffsets,    &field::kReserved8BF2,   &field::kScrollSpeed,
    &field::kScrollScript,    &field::kEndScreenBytes, &field::kEndScreen,
    &field::kRowSteps,        &field::kScrollColumns,  &field::kColumnOffsets,
    &field::kReservedPicture, &field::kPicturePalette, &field::kPicturePixels,
};

constexpr const Field* FindField(std::string_view name) {
  for (const Field* f : kDataFields)
    if (f->name == name) return f;
  if (name == field::kSavedKeyboardVector.name) return &field::kSavedKeyboardVector;
  return nullptr;
}

}  // namespace intro
