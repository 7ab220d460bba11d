/*
 * Turns a GalleryState into the text of SITE/.gallery and back. StateText writes the first line,
 * the key and a line for each entry; ReadState checks the first two lines, then hands the rest of
 * each "file " line to ReadEntry, which has DecodeName undo PercentEncode name by name. Spaces
 * part the words of a line and slashes the names of a path, so the two sides agree only while
 * PercentEncode escapes both within a name.
 */
#include "tools/gallery/gallery_state.hpp"

#include <charconv>
#include <optional>

#include "tools/gallery/web_text.hpp"

namespace tools::gallery {

namespace {

constexpr std::string_view kFirstLine = "picture-tool gallery 1";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A name of a folder or file: not empty, no "/" or NUL, not "." or "..".
std::optional<std::string> DecodeName(std::string_view encoded) {
  std::string name;
  for (std::size_t at = 0; at < encoded.size(); ++at) {
    if (encoded[at] != '%') {
      name += encoded[at];
      continue;
    }
    // Two digits must follow: "%2" at the end is refused, as at + 2 equals the size.
    if (at + 2 >= encoded.size()) return std::nullopt;
    const int high = HexValue(encoded[at + 1]), low = HexValue(encoded[at + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    name += static_cast<char>(high * 16 + low);
    at += 2;
  }
  // Tested after decoding, so that "%2E%2E" or "%2F" cannot bring in ".." or a slash. The length 2
  // keeps the NUL in the set searched for.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
    return std::nullopt;
  return name;
}

std::optional<GalleryEntry> ReadEntry(std::string_view line) {
  std::vector<std::string_view> words;
  // The <= lets an empty last word count: a line that ends in a space has one word more and fails
  // the count of five.
  for (std::size_t at = 0; at <= line.size();) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  if (words.size() != 5) return std::nullopt;
  GalleryEntry entry;
  if (words[0] == "intro") {
    entry.kind = formats::ProgramKind::kIntro;
  } else if (words[0] == "showpic") {
    entry.kind = formats::ProgramKind::kShowpic;
  } else {
    return std::nullopt;
  }
  const auto number = [](std::string_view word, int& value) {
    // The whole word must be the number: "12x" stops early, and a value too large for an int sets
    // error.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() && value >= 0;
  };
  int preview = 0;
  if (!number(words[1], entry.thumbnail_width) || !number(words[2], entry.thumbnail_height) ||
      !number(words[3], preview) || preview > 1)
    return std::nullopt;
  entry.has_preview = preview == 1;
  for (std::size_t at = 0; at <= words[4].size();) {
    const std::size_t end = std::min(words[4].find('/', at), words[4].size());
    auto name = DecodeName(words[4].substr(at, end - at));
    if (!name) return std::nullopt;
    entry.source.push_back(std::move(*name));
    at = end + 1;
  }
  return entry;
}

}  // namespace

std::string StateText(const GalleryState& state) {
  // The key is written as it is, so it must hold no line break; StateKey encodes the one part the
  // user gives.
  std::string text = std::string(kFirstLine) + "\nkey " + state.key + "\n";
  for (const GalleryEntry& entry : state.entries) {
    std::string path;
    for (const std::string& name : entry.source)
      path += (path.empty() ? "" : "/") + PercentEncode(name);
    text += std::string("file ") +
            (entry.kind == formats::ProgramKind::kShowpic ? "showpic" : "intro") + " " +
            std::to_string(entry.thumbnail_width) + " " + std::to_string(entry.thumbnail_height) +
            " " + (entry.has_preview ? "1" : "0") + " " + path + "\n";
  }
  return text;
}

GalleryState ReadState(std::string_view text) {
  GalleryState state;
  std::size_t at = 0;
  const auto next_line = [&]() -> std::optional<std::string_view> {
    if (at >= text.size()) return std::nullopt;
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    return line;
  };
  const auto first = next_line();
  const auto key = next_line();
  if (!first || *first != kFirstLine || !key || !key->starts_with("key ")) return {};
  state.key = std::string(key->substr(4));
  while (const auto line = next_line()) {
    if (!line->starts_with("file ")) continue;
    if (auto entry = ReadEntry(line->substr(5))) state.entries.push_back(std::move(*entry));
  }
  return state;
}

}  // namespace tools::gallery
