/*
 * Writes settings as TOML text and reads them back with toml++. TomlWriter appends lines to one
 * string, each value passing through Line; SettingsFile::Parse checks the size, has
 * PrepareSettingsText turn the text into ASCII, and parses that. The typed getters answer in three
 * ways: a failure that names the place, an empty optional for a setting the file lacks, or the
 * value. Each getter also notes the name it was asked for, and RefuseUnread fails on names never
 * asked for, so it belongs after the last getter. Strings of code page 437 bytes go out through
 * TomlString and come back through Cp437Bytes.
 */
#include "tools/kit/settings_file.hpp"

#include <toml++/toml.h>

#include <cstdio>
#include <set>

#include "platform/video/cp437.hpp"
#include "tools/kit/settings_bounds.hpp"

namespace tools::kit {

namespace {

// The byte a character stands for: ASCII (controls included) as itself, the other shapes of
// code page 437 (the control codes' symbols too) as their byte.
std::optional<uint8_t> Cp437ByteOf(char32_t character) {
  if (character < 0x80) return static_cast<uint8_t>(character);
  return pc::UnicodeToCp437(character);
}

}  // namespace

std::string TomlString(std::span<const uint8_t> bytes) {
  std::string out = "\"";
  for (uint8_t b : bytes) {
    switch (b) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // TOML allows no raw control characters here, and 0x7F is one of them. The escape takes
        // six characters and the terminating zero, which fit the eight.
        if (b < 0x20 || b == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04X", b);
          out += escaped;
        } else if (b < 0x80) {
          out += static_cast<char>(b);
        } else {
          pc::AppendUtf8(out, pc::Cp437ToUnicode(b));
        }
    }
  }
  return out + "\"";
}

pc::Expected<std::vector<uint8_t>> Cp437Bytes(std::string_view utf8) {
  const auto decoded = pc::DecodeUtf8(utf8);
  if (!decoded) return pc::Fail("the text is " + decoded.error().message);
  std::vector<uint8_t> bytes;
  for (char32_t character : *decoded) {
    const std::optional<uint8_t> byte = Cp437ByteOf(character);
    if (!byte) {
      std::string shown;
      pc::AppendUtf8(shown, character);
      // Each character before this one gave exactly one byte, so the bytes so far plus one is its
      // position counted from 1: in "ab€" the euro sign is character 3.
      return pc::Fail("\"" + shown + "\" (character " + std::to_string(bytes.size() + 1) +
                      ") has no code page 437 byte");
    }
    bytes.push_back(*byte);
  }
  return bytes;
}

// Every line of the text gets its own "# ", since a TOML comment ends with its line. Empty text
// writes nothing, and a line feed at the very end adds no further comment line.
void TomlWriter::Comment(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    text_ += "# " + std::string(text.substr(0, end)) + "\n";
    // Steps over the line feed too; the last line may have none, and remove_prefix must not go
    // past the end.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

void TomlWriter::Section(std::string_view name) {
  if (!text_.empty()) text_ += '\n';
  text_ += "[" + std::string(name) + "]\n";
}

// The parts are written as they stand, so the value must already be TOML and the comment must stay
// on one line.
void TomlWriter::Line(std::string_view key, std::string_view value, std::string_view comment) {
  text_ += std::string(key) + " = " + std::string(value);
  if (!comment.empty()) text_ += "  # " + std::string(comment);
  text_ += '\n';
}

void TomlWriter::Integer(std::string_view key, int64_t value, std::string_view comment) {
  Line(key, std::to_string(value), comment);
}

void TomlWriter::Text(std::string_view key, std::string_view utf8, std::string_view comment) {
  std::string quoted = "\"";
  for (char c : utf8) {
    // Looking at single bytes is enough: in UTF-8 the bytes of a character outside ASCII are all
    // 0x80 or above, so none can pass for a quote or a backslash.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  Line(key, quoted + "\"", comment);
}

void TomlWriter::Bytes(std::string_view key, std::span<const uint8_t> bytes) {
  Line(key, TomlString(bytes), {});
}

void TomlWriter::Flag(std::string_view key, bool value, std::string_view comment) {
  Line(key, value ? "true" : "false", comment);
}

// Zeros at the end are left out, so 5, 0, 0 is written as [5] and all zeros as []; whoever reads
// the array must take missing elements as 0. per_line must not be 0, as it divides below.
void TomlWriter::Integers(std::string_view key, std::span<const int64_t> values, int per_line) {
  std::size_t used = values.size();
  while (used > 0 && values[used - 1] == 0) --used;
  if (used == 0) return Line(key, "[]", {});
  const bool one_line = used <= static_cast<std::size_t>(per_line);
  std::string value = one_line ? "[" : "[\n  ";
  for (std::size_t i = 0; i < used; ++i) {
    value += std::to_string(values[i]);
    if (i + 1 == used) break;
    value += ',';
    // With two a line, 1, 2, 3 gives the rows "1, 2," and "3," between the brackets; TOML accepts
    // the comma after the last element.
    value += !one_line && (i + 1) % static_cast<std::size_t>(per_line) == 0 ? "\n  " : " ";
  }
  Line(key, value + (one_line ? "]" : ",\n]"), {});
}

struct SettingsFile::Parsed {
  std::string name;
  toml::table table;
  mutable std::set<std::string, std::less<>> read;  // "section.key" and "section"
};

SettingsFile::SettingsFile(std::unique_ptr<Parsed> parsed) : parsed_(std::move(parsed)) {}
// The moves and the destructor are defaulted here, where Parsed is complete, because deleting it
// through the unique_ptr needs that. A moved-from SettingsFile holds a null parsed_, so its
// getters must not be called.
SettingsFile::SettingsFile(SettingsFile&&) noexcept = default;
SettingsFile& SettingsFile::operator=(SettingsFile&&) noexcept = default;
SettingsFile::~SettingsFile() = default;

pc::Expected<SettingsFile> SettingsFile::Parse(std::string_view text, std::string name) {
  if (text.size() > kLargestSettingsBytes)
    return pc::Fail(name + ": holds " + std::to_string(text.size()) +
                    " bytes; a settings file holds at most " +
                    std::to_string(kLargestSettingsBytes >> 20) + " MiB");
  // Lines keep their places in the rewritten text, so the line the parser reports below is also
  // the line in the user's file; columns may shift, as escapes are longer.
  const auto ascii = PrepareSettingsText(text);
  if (!ascii)
    return pc::Fail(name + " line " + std::to_string(ascii.error().line) + ": " +
                    ascii.error().message);
  auto parsed = std::make_unique<Parsed>();
  parsed->name = std::move(name);
  // toml::parse reports bad syntax by throwing; the exception ends here and becomes an ordinary
  // failure.
  try {
    parsed->table = toml::parse(*ascii, parsed->name);
  } catch (const toml::parse_error& error) {
    return pc::Fail(parsed->name + " line " + std::to_string(error.source().begin.line) + ": " +
                    std::string(error.description()));
  }
  return SettingsFile(std::move(parsed));
}

std::string SettingsFile::Where(std::string_view section, std::string_view key) const {
  const toml::node* node =
      parsed_->table.at_path(std::string(section) + "." + std::string(key)).node();
  std::string where = parsed_->name;
  if (node != nullptr) where += " line " + std::to_string(node->source().begin.line);
  return where + ": " + std::string(section) + "." + std::string(key);
}

namespace {

// Null for a missing section, a missing key, or a section name that holds a plain value; the
// getters take all three as absent, and RefuseUnread reports the last.
const toml::node* Find(const toml::table& table, std::string_view section, std::string_view key) {
  const toml::table* part = table[section].as_table();
  return part == nullptr ? nullptr : part->get(key);
}

}  // namespace

pc::Expected<std::optional<int64_t>> SettingsFile::Integer(std::string_view section,
                                                           std::string_view key, int64_t low,
                                                           int64_t high) {
  // Noted before the lookup, so a setting counts as known even when its value is then refused.
  parsed_->read.insert(std::string(section) + "." + std::string(key));
  const toml::node* node = Find(parsed_->table, section, key);
  if (node == nullptr) return std::nullopt;
  // value_exact converts nothing: 3.0 and true are refused, not turned into integers.
  const std::optional<int64_t> value = node->value_exact<int64_t>();
  if (!value) return pc::Fail(Where(section, key) + " must be a whole number");
  if (*value < low || *value > high)
    return pc::Fail(Where(section, key) + " is " + std::to_string(*value) + "; it must lie in " +
                    std::to_string(low) + ".." + std::to_string(high));
  return value;
}

// An array may be shorter than max_count and comes back at its own length, without padding; an
// empty one gives an empty vector, unlike an absent key. Messages count elements from 0.
pc::Expected<std::optional<std::vector<int64_t>>> SettingsFile::Integers(std::string_view section,
                                                                         std::string_view key,
                                                                         int64_t low, int64_t high,
                                                                         std::size_t max_count) {
  parsed_->read.insert(std::string(section) + "." + std::string(key));
  const toml::node* node = Find(parsed_->table, section, key);
  if (node == nullptr) return std::nullopt;
  const toml::array* array = node->as_array();
  if (array == nullptr) return pc::Fail(Where(section, key) + " must be an array of numbers");
  if (array->size() > max_count)
    return pc::Fail(Where(section, key) + " has " + std::to_string(max_count) + " elements; " +
                    std::to_string(array->size()) + " are given");
  std::vector<int64_t> values;
  for (std::size_t i = 0; i < array->size(); ++i) {
    const std::optional<int64_t> value = (*array)[i].value_exact<int64_t>();
    if (!value || *value < low || *value > high)
      return pc::Fail(Where(section, key) + ": element " + std::to_string(i) +
                      " must be a whole number in " + std::to_string(low) + ".." +
                      std::to_string(high));
    values.push_back(*value);
  }
  return values;
}

pc::Expected<std::optional<std::vector<uint8_t>>> SettingsFile::Bytes(std::string_view section,
                                                                      std::string_view key,
                                                                      std::size_t max_bytes) {
  // Text notes the name as read and checks the type, so only the conversion and the length are
  // left to do here.
  auto text = Text(section, key);
  if (!text) return tl::unexpected(text.error());
  if (!*text) return std::nullopt;
  auto bytes = Cp437Bytes(**text);
  if (!bytes) return pc::Fail(Where(section, key) + ": " + bytes.error().message);
  // The limit counts code page 437 bytes, not those of the file: "é" takes two in UTF-8 but counts
  // as one.
  if (bytes->size() > max_bytes)
    return pc::Fail(Where(section, key) + " holds " + std::to_string(max_bytes) + " bytes; " +
                    std::to_string(bytes->size()) + " are given");
  return std::move(*bytes);
}

pc::Expected<std::optional<std::string>> SettingsFile::Text(std::string_view section,
                                                            std::string_view key) {
  parsed_->read.insert(std::string(section) + "." + std::string(key));
  const toml::node* node = Find(parsed_->table, section, key);
  if (node == nullptr) return std::nullopt;
  // The parser has already undone the escapes PrepareSettingsText put in, so this is the text with
  // its characters outside ASCII back in UTF-8.
  const std::optional<std::string> value = node->value_exact<std::string>();
  if (!value) return pc::Fail(Where(section, key) + " must be a string");
  return value;
}

pc::Expected<std::optional<bool>> SettingsFile::Flag(std::string_view section,
                                                     std::string_view key) {
  parsed_->read.insert(std::string(section) + "." + std::string(key));
  const toml::node* node = Find(parsed_->table, section, key);
  if (node == nullptr) return std::nullopt;
  const std::optional<bool> value = node->value_exact<bool>();
  if (!value) return pc::Fail(Where(section, key) + " must be true or false");
  return value;
}

// Stops at the first name no getter asked for, in the table's key order, which need not be the
// file's. Calling it before some getter has run would refuse that getter's setting.
pc::Expected<void> SettingsFile::RefuseUnread() const {
  for (const auto& [section, node] : parsed_->table) {
    const toml::table* part = node.as_table();
    const std::string name(section.str());
    if (part == nullptr)
      return pc::Fail(parsed_->name + " line " + std::to_string(node.source().begin.line) + ": " +
                      name + " belongs in a section such as [" + name + "]");
    for (const auto& [key, value] : *part) {
      // Must be joined just as the getters join it, since the set is searched for the whole
      // string.
      const std::string path = name + "." + std::string(key.str());
      if (!parsed_->read.contains(path))
        return pc::Fail(parsed_->name + " line " + std::to_string(value.source().begin.line) +
                        ": " + path + " is no setting here (a misspelt name?)");
    }
  }
  return {};
}

}  // namespace tools::kit
