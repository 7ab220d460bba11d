#pragma once
// The ViewerImage as a file format: every header field, text, table and run-time variable of
// a showpic program image, at its offset and width, defined once, together with the fixed
// texts and tables that every showpic file carries. The viewer engine, the builder and the
// tools read this header; it holds no engine code.
//
// Image (offsets from the first byte of the load module; CS = image start, IP = 0):
//   000h  PictureHeader: entry jump, signature, geometry, depth, coding, creator
//   036h  palette: 256 x red, green, blue, 8 bits a component
//   336h  messages, HelpText
//   443h  run-time variables (zero in the file, activeAdapter FFFFh)
//   85Dh  Hercules CRTC tables, OptionTable, VersionText
//   952h  viewer code (entry at 952h), 1886 bytes
//   10B0h stack, 512 bytes; SS:SP = 010Bh:0200h
//   12B0h PictureData, to the end of the image

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace showpic {

struct Field {
  std::string_view name;
  uint16_t offset;        // from the image start
  uint8_t element_bytes;  // 1 or 2 (words are little-endian)
  uint16_t count;         // elements; 0 for PictureData, which runs to the end of the image
  bool is_signed;

  constexpr uint32_t size_bytes() const { return uint32_t{element_bytes} * count; }
  constexpr uint32_t end() const { return offset + size_bytes(); }
  // The image is one segment: every offset counts from its first byte.
  constexpr uint16_t segment() const { return 0; }
};

namespace field {
// clang-format off
// PictureHeader and palette
inline constexpr Field kEntryJump           {"entryJump",            0x0000, 1, 3, false};
inline constexpr Field kSignature           {"signature",            0x0003, 2, 1, false};
inline constexpr Field kVersion             {"version",              0x0005, 2, 2, false};
inline constexpr Field kDataOffset          {"dataOffset",           0x0009, 2, 1, false};
inline constexpr Field kWidth               {"width",                0x000B, 2, 1, false};
inline constexpr Field kHeight              {"height",               0x000D, 2, 1, false};
inline constexpr Field kBytesPerLine        {"bytesPerLine",         0x000F, 2, 1, true};
inline constexpr Field kDepth               {"depth",                0x0011, 2, 1, true};
inline constexpr Field kCompression         {"compression",          0x0013, 2, 1, false};
inline constexpr Field kReserved            {"reserved",             0x0015, 1, 8, false};
inline constexpr Field kCreator             {"creator",              0x001D, 1, 25, false};
inline constexpr Field kPalette             {"palette",              0x0036, 1, 768, false};
// Texts
inline constexpr Field kNoAdapterMessage    {"noAdapterMessage",     0x0336, 1, 29, false};
inline constexpr Field kWrongAdapterMessage {"wrongAdapterMessage",  0x0353, 1, 28, false};
inline constexpr Field kHelpText            {"HelpText",             0x036F, 1, 212, false};
// Run-time variables: RenderState, ScreenGeometry, LineTable, adapter selection scratch
inline constexpr Field kActiveAdapter       {"activeAdapter",        0x0443, 2, 1, true};
inline constexpr Field kSourceOffset        {"sourceOffset",         0x0445, 2, 1, false};
inline constexpr Field kSourceSegment       {"sourceSegment",        0x0447, 2, 1, false};
inline constexpr Field kScreenWidth         {"screenWidth",          0x0449, 2, 1, false};
inline constexpr Field kScreenLines         {"screenLines",          0x044B, 2, 1, false};
inline constexpr Field kScreenBytesPerLine  {"screenBytesPerLine",   0x044D, 2, 1, true};
inline constexpr Field kVideoSegment        {"videoSegment",         0x044F, 2, 1, false};
inline constexpr Field kLineTable           {"LineTable",            0x0451, 2, 480, false};
inline constexpr Field kLineIndex           {"lineIndex",            0x0811, 2, 1, false};
inline constexpr Field kCopyWidth           {"copyWidth",            0x0813, 2, 1, true};
inline constexpr Field kLineBytes           {"lineBytes",            0x0815, 2, 1, true};
inline constexpr Field kSourceAdvance       {"sourceAdvance",        0x0817, 2, 1, false};
inline constexpr Field kDisplayStateBuffer  {"DisplayStateBuffer",   0x0819, 1, 64, false};
inline constexpr Field kSavedTicks          {"savedTicks",           0x0859, 2, 2, false};
// Tables and the version text
inline constexpr Field kHerculesTextCrtc    {"HerculesTextCrtc",     0x085D, 1, 12, false};
inline constexpr Field kHerculesGraphicsCrtc{"HerculesGraphicsCrtc", 0x0869, 1, 12, false};
inline constexpr Field kOptionTable         {"OptionTable",          0x0875, 1, 20, false};
inline constexpr Field kVersionText         {"VersionText",          0x0889, 1, 201, false};
// Code, stack and the picture lines
inline constexpr Field kCode                {"code",                 0x0952, 1, 1886, false};
inline constexpr Field kStack               {"stack",                0x10B0, 1, 512, false};
inline constexpr Field kPictureData         {"PictureData",          0x12B0, 1, 0, false};
// clang-format on
}  // namespace field

// Every field in offset order; together they cover 000h to 12AFh without gaps, and
// PictureData follows.
inline constexpr std::array kFields = {
    &field::kEntryJump,
    &field::kSignature,
    &field::kVersion,
    &field::kDataOffset,
    &field::kWidth,
    &field::kHeight,
    &field::kBytesPerLine,
    &field::kDepth,
    &field::kCompression,
    &field::kReserved,
    &field::kCreator,
    &field::kPalette,
    &field::kNoAdapterMessage,
    &field::kWrongAdapterMessage,
    &field::kHelpText,
    &field::kActiveAdapter,
    &field::kSourceOffset,
    &field::kSourceSegment,
    &field::kScreenWidth,
    &field::kScreenLines,
    &field::kScreenBytesPerLine,
    &field::kVideoSegment,
    &field::kLineTable,
    &field::kLineIndex,
    &field::kCopyWidth,
    &field::kLineBytes,
    &field::kSourceAdvance,
    &field::kDisplayStateBuffer,
    &field::kSavedTicks,
    &field::kHerculesTextCrtc,
    &field::kHerculesGraphicsCrtc,
    &field::kOptionTable,
    &field::kVersionText,
    &field::kCode,
    &field::kStack,
    &field::kPictureData,
};

constexpr const Field* FindField(std::string_view name) {
  for (const Field* f : kFields)
    if (f->name == name) return f;
  return nullptr;
}

// ---- Fixed places and values ----------------------------------------------------------------

inline constexpr uint16_t kEntryOffset = 0x0952;  // where entryJump lands: the viewer's entry
inline constexpr uint16_t kPictureDataOffset = field::kPictureData.offset;  // after the stack
inline constexpr uint16_t kStackSegment = 0x010B;  // paragraphs from the image start
inline constexpr uint16_t kStackPointer = 0x0200;
inline constexpr uint16_t kStandardSignature = 0xA7CE;
inline constexpr std::array<uint16_t, 2> kStandardVersion = {1, 1};
inline constexpr uint16_t kCompressionRle = 2;  // any other value: lines stored as they are
inline constexpr uint16_t kStoredActiveAdapter = 0xFFFF;  // activeAdapter in the file: none
inline constexpr int kLineTableEntries = 480;

// ---- The line coding ------------------------------------------------------------------------
// A code byte with both top bits set is a run: its low six bits count the bytes, the next byte
// is their value. Any other byte stands for itself.
inline constexpr uint8_t kRunFlag = 0xC0;
inline constexpr uint8_t kRunCountMask = 0x3F;
// No real coded line needs more than two code bytes a byte of the line (a value of C0h or
// more is coded as a run of one), and a few count-0 codes besides; the viewer cuts a line
// whose codes run on past that.
inline constexpr uint32_t kSpareCodeBytesPerLine = 64;
constexpr uint32_t MaxCodeBytesForLine(int32_t line_bytes) {
  return 2 * static_cast<uint32_t>(line_bytes > 0 ? line_bytes : 0) + kSpareCodeBytesPerLine;
}

constexpr bool IsRunCode(uint8_t code) {
  return (code & kRunFlag) == kRunFlag;
}
constexpr int RunCount(uint8_t code) {
  return code & kRunCountMask;
}

// E9h and the displacement from 003h to the entry.
inline constexpr std::array<uint8_t, 3> kEntryJumpBytes = {
    0xE9, static_cast<uint8_t>((kEntryOffset - 3) & 0xFF),
    static_cast<uint8_t>((kEntryOffset - 3) >> 8)};

// The MZ header forms that carry the image: 4 paragraphs with the (empty) relocation table at
// 40h, or 20h paragraphs with it at 22h and six build-tool bytes at 1Ch.
inline constexpr uint16_t kShortHeaderParagraphs = 0x0004;
inline constexpr uint16_t kShortHeaderRelocationOffset = 0x0040;
inline constexpr uint16_t kLongHeaderParagraphs = 0x0020;
inline constexpr uint16_t kLongHeaderRelocationOffset = 0x0022;

// ---- Texts and tables -------------------------------------------------------------------------
// DOS texts: CR LF line breaks, ended by a "$" that is not printed.

inline constexpr std::string_view kCreatorText = "LumicraftStudio 6.1";  // NUL-padded to 25

inline constexpr std::string_view kNoAdapterMessage = "No graphics card available\r\n$";
inline constexpr std::string_view kWrongAdapterMessage = "Inappropriate video card.\r\n$";

inline constexpr std::string_view kHelpText =
    "       Command line display overrides:\r\n"
    "       /CGA - CGA card\r\n"
    "       /EGA - EGA card\r\n"
    "       /VGA - VGA and super VGA cards\r\n"
    "       /HER - Hercules monochrome card\r\n"
    "       /VER - Displays version information\r\n"
    "$";

// Five entries of four characters, no separator, no terminator.
inline constexpr std::string_view kOptionTable = "/CGA/EGA/VGA/HER/VER";

// 6845 registers 0 to 11, in register order.
inline constexpr std::array<uint8_t, 12> kHerculesTextCrtc = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                                              0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};
inline constexpr std::array<uint8_t, 12> kHerculesGraphicsCrtc = {
    0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00};

// VersionText: three lines; the second carries the maker's postal address, a setting. An
// address of kPostalAddressChars characters makes line 2 as long as line 1 (74 characters) and
// the text exactly fill its field, ending at 951h.
inline constexpr std::string_view kVersionLine1 =
    "This is a self executing picture created by Lumicraft Studio, from Quillon\r\n";
inline constexpr std::string_view kVersionLine2Start = "Softcraft Inc., ";
inline constexpr std::string_view kVersionLine2End = ". The version\r\n";
inline constexpr std::string_view kVersionLine3 =
    "number of the software in this picture is 1.1.\r\n$";
inline constexpr std::size_t kPostalAddressChars = 45;
inline constexpr std::string_view kStandardPostalAddress =
    "10 Placeholder Street, Exampleville, ZZ 00000";

inline std::string VersionTextFor(std::string_view postal_address) {
  std::string text;
  for (std::string_view part :
       {kVersionLine1, kVersionLine2Start, postal_address, kVersionLine2End, kVersionLine3})
    text += part;
  return text;
}

// The standard VersionText, with kStandardPostalAddress (built without std::string, which
// not every compiler can use in a constant expression).
inline constexpr std::array<char, 201> kVersionText = [] {
  std::array<char, 201> text{};
  std::size_t at = 0;
  for (std::string_view part :
       {kVersionLine1, kVersionLine2Start, kStandardPostalAddress, kVersionLine2End, kVersionLine3})
    for (char c : part)
      if (at < text.size()) text[at++] = c;
  return text;
}();

static_assert(kStandardPostalAddress.size() == kPostalAddressChars);
static_assert(kVersionLine1.size() + kVersionLine2Start.size() + kPostalAddressChars +
                  kVersionLine2End.size() + kVersionLine3.size() ==
              field::kVersionText.size_bytes());
static_assert(kNoAdapterMessage.size() == field::kNoAdapterMessage.size_bytes());
static_assert(kWrongAdapterMessage.size() == field::kWrongAdapterMessage.size_bytes());
static_assert(kHelpText.size() == field::kHelpText.size_bytes());
static_assert(kOptionTable.size() == field::kOptionTable.size_bytes());
static_assert(kCreatorText.size() <= field::kCreator.size_bytes());
static_assert(field::kStack.end() == kPictureDataOffset);
static_assert(uint32_t{kStackSegment} * 16 + kStackPointer == kPictureDataOffset);
static_assert(field::kCode.offset == kEntryOffset);

}  // namespace showpic
