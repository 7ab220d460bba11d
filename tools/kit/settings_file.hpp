#pragma once
// The kit's settings files (intro.toml, picture.toml): written here as text a person reads,
// with comments and arrays broken into lines, and read back through toml++.
//
// Texts of the files (banner, exit text, the viewer's messages) are TOML strings: code page
// 437 characters as themselves, control bytes as escapes (\r, \n, \u0000), so that every byte
// comes back as it was.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace tools::kit {

// `bytes` as a quoted TOML string.
std::string TomlString(std::span<const uint8_t> bytes);
// The bytes a string's characters stand for in code page 437; fails naming the first
// character that has none.
pc::Expected<std::vector<uint8_t>> Cp437Bytes(std::string_view utf8);

class TomlWriter {
 public:
  // "# " before each line of `text`.
  void Comment(std::string_view text);
  void Blank() { text_ += '\n'; }
  void Section(std::string_view name);
  void Integer(std::string_view key, int64_t value, std::string_view comment = {});
  void Text(std::string_view key, std::string_view utf8, std::string_view comment = {});
  void Bytes(std::string_view key, std::span<const uint8_t> bytes);
  void Flag(std::string_view key, bool value, std::string_view comment = {});
  // Elements from the first to the last non-zero one, `per_line` a line (none: "[]").
  void Integers(std::string_view key, std::span<const int64_t> values, int per_line = 16);

  const std::string& text() const { return text_; }

 private:
  void Line(std::string_view key, std::string_view value, std::string_view comment);
  std::string text_;
};

// A parsed settings file. Every value read is remembered, so that RefuseUnread can name a
// key that nothing asked for (a misspelt one, most likely). Errors read
// "NAME line L: section.key: ...".
class SettingsFile {
 public:
  static pc::Expected<SettingsFile> Parse(std::string_view text, std::string name);
  SettingsFile(SettingsFile&&) noexcept;
  SettingsFile& operator=(SettingsFile&&) noexcept;
  ~SettingsFile();

  pc::Expected<std::optional<int64_t>> Integer(std::string_view section, std::string_view key,
                                               int64_t low, int64_t high);
  // An array of at most `max_count` integers in low..high.
  pc::Expected<std::optional<std::vector<int64_t>>> Integers(std::string_view section,
                                                             std::string_view key, int64_t low,
                                                             int64_t high, std::size_t max_count);
  // A string as code page 437 bytes, at most `max_bytes`.
  pc::Expected<std::optional<std::vector<uint8_t>>> Bytes(std::string_view section,
                                                          std::string_view key,
                                                          std::size_t max_bytes);
  pc::Expected<std::optional<std::string>> Text(std::string_view section, std::string_view key);
  pc::Expected<std::optional<bool>> Flag(std::string_view section, std::string_view key);

  // Fails naming the first key (or section) that no call above asked for.
  pc::Expected<void> RefuseUnread() const;

  // "NAME line L: section.key: message", for callers' own checks of a value.
  std::string Where(std::string_view section, std::string_view key) const;

 private:
  struct Parsed;
  explicit SettingsFile(std::unique_ptr<Parsed> parsed);
  std::unique_ptr<Parsed> parsed_;
};

}  // namespace tools::kit
