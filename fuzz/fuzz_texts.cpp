// The text forms the authoring kit reads and writes: the scroll script as text and the end
// screen as ANSI art or plain text. Any input is read without a crash, and what the writers
// make of any bytes reads back to those bytes.
//   The input serves three ways at once: as text (a script, ANSI art, a plain end screen),
// and its first bytes as a script area and as the cells of a text screen.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "formats/intro/script_text.hpp"
#include "formats/text_screen/ansi_art.hpp"
#include "formats/text_screen/text_to_screen.hpp"

namespace {

constexpr std::size_t kScriptArea = 4000;

void ScriptRoundTrip(std::span<const uint8_t> input) {
  std::vector<uint8_t> area(kScriptArea, 0);
  std::copy_n(input.begin(), std::min(input.size(), area.size()), area.begin());
  auto back = formats::ScriptFromTextFile(formats::ScriptToText(area), kScriptArea);
  if (!back) std::abort();
  back->bytes.resize(kScriptArea, 0);
  if (back->bytes != area) std::abort();
}

void ScreenRoundTrip(std::span<const uint8_t> input) {
  formats::TextScreen screen;
  std::copy_n(input.begin(), std::min(input.size(), screen.cells.size()), screen.cells.begin());
  const auto art = formats::WriteAnsiArt(screen, {});
  if (!art) std::abort();
  const auto back = formats::ReadAnsiArt(*art);
  if (!back || back->screen.cells != screen.cells) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  (void)formats::ScriptFromTextFile(text, kScriptArea);
  (void)formats::TextToScreen(text, 0x07);
  // Art from anywhere reads as some screen, and that screen written again reads the same.
  if (const auto art = formats::ReadAnsiArt(input)) ScreenRoundTrip(art->screen.cells);

  ScriptRoundTrip(input);
  ScreenRoundTrip(input);
  return 0;
}
