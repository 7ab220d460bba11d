// The authoring kit's settings reader: any bytes as a settings file are refused with a line or
// read, never more; a read file answers every kind of question about any key; and any bytes
// the writer puts into a string read back as those bytes.
//   The input serves twice: whole, as a settings file, and its first bytes as the text the
// writer quotes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "tools/kit/settings_file.hpp"

namespace {

using tools::kit::SettingsFile;

constexpr std::size_t kQuotedBytes = 256;

void ReadFile(std::string_view text) {
  auto settings = SettingsFile::Parse(text, "fuzz.toml");
  if (!settings) {
    if (settings.error().message.empty()) std::abort();
    return;
  }
  // The kit's own sections and keys, and names it never uses, asked every way.
  for (std::string_view section : {"picture", "sources", "x", ""}) {
    for (std::string_view key : {"depth", "palette", "a", "creator"}) {
      (void)settings->Integer(section, key, -32768, 65535);
      (void)settings->Integers(section, key, 0, 255, 768);
      (void)settings->Bytes(section, key, 64);
      (void)settings->Flag(section, key);
      (void)settings->Where(section, key);
    }
  }
  (void)settings->RefuseUnread();
}

void QuoteRoundTrip(std::span<const uint8_t> input) {
  const auto bytes = input.first(std::min(input.size(), kQuotedBytes));
  tools::kit::TomlWriter writer;
  writer.Section("texts");
  writer.Bytes("banner", bytes);
  auto settings = SettingsFile::Parse(writer.text(), "quoted.toml");
  if (!settings) std::abort();
  const auto back = settings->Bytes("texts", "banner", kQuotedBytes);
  if (!back || !*back || !std::ranges::equal(**back, bytes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  ReadFile(std::string_view(reinterpret_cast<const char*>(data), size));
  QuoteRoundTrip(input);
  return 0;
}
