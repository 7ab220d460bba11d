/*
 * Turns the bytes of a scroll script into editable UTF-8 text and parses such text back into
 * bytes. Going out, ScriptToText sorts bytes into whole commands, characters and hex runs and
 * hands them to TextWriter, which breaks the lines. Coming back, ScriptFromTextFile decodes the
 * UTF-8 and TextReader walks it once, storing a text place beside each byte and stopping at the
 * first error. Both directions use the same command table, and what one writes in braces the other
 * must read there, so change them together.
 */
#include "formats/intro/script_text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "formats/intro/look_alike.hpp"
#include "formats/intro/script_commands.hpp"
#include "platform/hex.hpp"
#include "platform/video/cp437.hpp"

namespace formats {

namespace {

// A threshold rather than a limit: the length is tested before a piece is added, so a line can run
// past it.
constexpr std::size_t kWrapColumn = 76;

// The character a glyph byte is written as, or nothing when it needs braces.
std::optional<char32_t> CharacterOf(uint8_t byte) {
  // A bare brace in the text would open or close a command, so these two bytes go out as {7B} and
  // {7D}.
  if (byte == '{' || byte == '}') return std::nullopt;
  if (byte >= 0x20 && byte < 0x7F) return byte;
  if (byte >= 0x80 && byte != 0xFF) return pc::Cp437ToUnicode(byte);  // FFh shows as a blank
  return std::nullopt;
}

// The glyph byte a character of the text stands for.
std::optional<uint8_t> ByteOf(char32_t character) {
  // Control characters are refused before the conversion, so a tab in the text is an error and not
  // a glyph.
  if (character < 0x20 || character == 0x7F) return std::nullopt;
  const std::optional<uint8_t> byte = pc::UnicodeToCp437(character);
  // A character that converts to a byte below 20h or to 7Fh is refused too. CharacterOf gives
  // those bytes no character, so they are written in braces only.
  if (!byte || *byte < 0x20 || *byte == 0x7F) return std::nullopt;
  return byte;
}

// Collects the pieces of the text and breaks lines between them, never inside one, because a
// command in braces must be closed on its own line.
class TextWriter {
 public:
  // A piece that a line may be broken before: a blank, or a piece in braces.
  void Put(std::string piece, bool may_break_before) {
    // With 75 bytes on the line, {SpeedUp} still goes on it and makes 84; the next piece that
    // allows a break starts a new line. A blank broken before is kept as the first character of
    // that line, since the reader drops only the line break.
    if (may_break_before && line_chars_ >= kWrapColumn) NewLine();
    text_ += piece;
    line_chars_ += piece.size();
  }
  void NewLine() {
    text_ += '\n';
    line_chars_ = 0;
  }
  std::string Take() {
    // Ends the last line unless it was just ended, as after Restart. An empty script gives an
    // empty string.
    if (line_chars_ > 0) NewLine();
    return std::move(text_);
  }

 private:
  std::string text_;
  std::size_t line_chars_ = 0;  // bytes, near enough for breaking lines
};

}  // namespace

std::string ScriptToText(std::span<const uint8_t> area) {
  // Marks where the trailing zeros begin. It limits where a piece may start, not how far a
  // command's operands may reach.
  std::size_t used = area.size();
  while (used > 0 && area[used - 1] == 0) --used;

  TextWriter out;
  std::string hex_run;  // bytes in braces, gathered until something else comes
  // Must run before a command or character is put, or the gathered bytes would land behind it and
  // change the script's order.
  const auto flush_hex = [&] {
    if (hex_run.empty()) return;
    out.Put("{" + hex_run + "}", true);
    hex_run.clear();
  };
  // Lets a line break between a command and the character after it, even when that character is no
  // blank.
  bool after_braces = false;
  for (std::size_t pos = 0; pos < used; ++pos) {
    const uint8_t byte = area[pos];
    const intro::ScriptCommandInfo* command = intro::FindScriptCommand(byte);
    // Compared with the whole area and not with the trimmed length, because an operand may be one
    // of the trailing zeros: FA 10 20 00 at the end trims to three bytes but is still written as
    // {DefineRange 16 32 0}.
    if (command != nullptr && pos + command->operand_bytes < area.size()) {
      flush_hex();
      std::string piece = "{" + std::string(command->name);
      for (int i = 1; i <= command->operand_bytes; ++i)
        piece += " " + std::to_string(area[pos + static_cast<std::size_t>(i)]);
      out.Put(piece + "}", true);
      pos += command->operand_bytes;
      if (command->command == intro::ScriptCommand::kRestart) out.NewLine();
      after_braces = true;
      continue;
    }
    // A command byte that gets here lacks room for its operands before the area ends. It goes out
    // as hex, since the reader would refuse the name with too few operands.
    const std::optional<char32_t> character = command ? std::nullopt : CharacterOf(byte);
    if (!character) {
      if (!hex_run.empty()) hex_run += ' ';
      // Keeps just the two digits, as HexByte accepts words of exactly two characters.
      hex_run += pc::Hex(byte, 2).substr(0, 2);
      continue;
    }
    flush_hex();
    std::string piece;
    pc::AppendUtf8(piece, *character);
    out.Put(std::move(piece), *character == ' ' || after_braces);
    after_braces = false;
  }
  flush_hex();
  return out.Take();
}

namespace {

// A single pass over the decoded text. It holds a view, so the decoded string must outlive it, and
// Read moves the result out, so one reader serves for one call.
class TextReader {
 public:
  TextReader(std::u32string_view text, std::size_t area_bytes) : text_(text), area_(area_bytes) {}

  pc::Expected<ScriptFromText> Read() {
    while (pos_ < text_.size()) {
      // Taken before the column advances, so that errors and stored places point at the character
      // itself, or at the "{" of a piece in braces.
      const TextPlace place = here_;
      const std::optional<char32_t> character = text_[pos_++];
      ++here_.column;
      if (*character == '\n') {
        ++here_.line;
        here_.column = 1;
        continue;
      }
      if (*character == '\r') continue;
      if (*character == '{') {
        if (auto done = ReadBraces(place); !done) return tl::unexpected(done.error());
        continue;
      }
      if (*character == '}') return Fail(place, "a \"}\" closes no \"{\" (glyph 7Dh is {7D})");
      const std::optional<uint8_t> byte = ByteOf(*character);
      std::string shown;
      pc::AppendUtf8(shown, *character);
      if (!byte) {
        if (*character < 0x20 || *character == 0x7F)
          return Fail(place, "a control character stands here; write a glyph byte as {" +
                                 pc::Hex(static_cast<uint32_t>(*character), 2).substr(0, 2) + "}");
        const auto look_alike = LookAlikeOf(*character);
        return Fail(place, "\"" + shown + "\" has no code page 437 byte; write " +
                               (look_alike ? "\"" + std::string(*look_alike) + "\" instead"
                                           : std::string("a look-alike")) +
                               ", or the byte of a glyph of your sheet in braces ({80} to {FE})");
      }
      // A bare character never makes a command. "≥" is F2h in code page 437, the byte of SpeedUp,
      // so the writer of the text must choose {SpeedUp} or {F2}; both give the same byte.
      if (const auto* command = intro::FindScriptCommand(*byte))
        return Fail(place, "\"" + shown + "\" is byte " + pc::Hex(*byte, 2) + ", the command " +
                               std::string(command->name) + "; write {" +
                               std::string(command->name) + "} for it, or {" +
                               pc::Hex(*byte, 2).substr(0, 2) + "} for the byte");
      if (auto put = Put(*byte, place); !put) return tl::unexpected(put.error());
    }
    return std::move(result_);
  }

 private:
  // The one way into the result: bytes and places grow together, so places[i] belongs to bytes[i].
  // The check comes before the push, so a script of exactly area_ bytes still fits.
  pc::Expected<void> Put(uint8_t byte, TextPlace place) {
    if (result_.bytes.size() == area_)
      return Fail(place, "the script passes the " + std::to_string(area_) + " bytes it may hold");
    result_.bytes.push_back(byte);
    result_.places.push_back(place);
    return {};
  }

  // The words between "{" and "}", on one line.
  pc::Expected<void> ReadBraces(TextPlace place) {
    // Stopping at a line break as well keeps a forgotten "}" from swallowing the following lines
    // up to the next brace.
    const std::size_t close = text_.find_first_of(U"}\n", pos_);
    if (close == std::u32string_view::npos || text_[close] != '}')
      return Fail(place, "a \"{\" is not closed on its line (glyph 7Bh is {7B})");
    std::vector<std::string> words;
    std::string inside;  // braces hold ASCII words; other characters make no word
    for (char32_t c : text_.substr(pos_, close - pos_))
      inside += c < 0x80 ? static_cast<char>(c) : '?';
    // Both counters step past the "}". For {1A} at column 5, the column is 6 after the "{", and
    // adding 3 gives 9, the column of the next character.
    here_.column += static_cast<uint32_t>(close + 1 - pos_);
    pos_ = close + 1;
    std::string_view rest = inside;
    while (!rest.empty()) {
      const std::size_t skip = rest.find_first_not_of(" \t\r");
      if (skip == std::string_view::npos) break;
      rest.remove_prefix(skip);
      // The last word has no blank after it, so the search returns npos and the minimum turns that
      // into the remaining length.
      const std::size_t end = std::min(rest.find_first_of(" \t\r"), rest.size());
      words.emplace_back(rest.substr(0, end));
      rest.remove_prefix(end);
    }
    if (words.empty()) return Fail(place, "\"{}\" holds no command and no byte");

    // The first word decides how the rest is read: after a command name the words are decimal
    // operands, otherwise each must be a hex byte. {10} is therefore 16, while a 10 after
    // DefineRange is ten.
    if (const auto* command = FindCommand(words[0])) {
      if (words.size() - 1 != command->operand_bytes)
        return Fail(place, std::string(command->name) + " takes " +
                               std::to_string(command->operand_bytes) + " operands; " +
                               std::to_string(words.size() - 1) + " given");
      // The command byte and its operands all get the place of the "{".
      if (auto put = Put(intro::Byte(command->command), place); !put) return put;
      for (std::size_t i = 1; i < words.size(); ++i) {
        const std::optional<int> value = Number(words[i]);
        if (!value || *value > 255)
          return Fail(place, std::string(command->name) + ": operand \"" + std::string(words[i]) +
                                 "\" is not a number from 0 to 255");
        if (auto put = Put(static_cast<uint8_t>(*value), place); !put) return put;
      }
      return {};
    }
    for (const std::string& word : words) {
      const std::optional<int> byte = HexByte(word);
      if (!byte)
        return Fail(place, "{" + std::string(words[0]) +
                               "} is neither a command (Restart, SpeedUp, SpeedDown, "
                               "DefineRange, RemoveRangeRestore, RemoveRange, CopyPalette) nor "
                               "bytes in two hex digits such as {1A}");
      if (auto put = Put(static_cast<uint8_t>(*byte), place); !put) return put;
    }
    return {};
  }

  static const intro::ScriptCommandInfo* FindCommand(std::string_view word) {
    for (const auto& info : intro::kScriptCommands)
      if (word.size() == info.name.size() &&
          std::equal(word.begin(), word.end(), info.name.begin(), [](char a, char b) {
            // The lengths are compared first because std::equal reads as many characters of the
            // name as the word has. The casts keep negative char values out of std::tolower, where
            // they are undefined.
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          }))
        return &info;
    return nullptr;
  }
  static std::optional<int> Parse(std::string_view digits, int base) {
    int value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The whole word must be a number: "12x" stops early, an empty word has no digits, a value too
    // large for int sets the error, and "-5" parses but is refused as negative.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || value < 0)
      return std::nullopt;
    return value;
  }
  // Decimal, or hexadecimal after 0x.
  static std::optional<int> Number(std::string_view word) {
    // std::from_chars takes no 0x prefix, so it is cut off here. "0x10" gives 16, and "0x" alone
    // leaves nothing and is refused.
    if (word.starts_with("0x") || word.starts_with("0X")) return Parse(word.substr(2), 16);
    return Parse(word, 10);
  }
  static std::optional<int> HexByte(std::string_view word) {
    if (word.size() != 2) return std::nullopt;
    return Parse(word, 16);
  }

  static tl::unexpected<pc::Error> Fail(TextPlace place, const std::string& message) {
    return pc::Fail("line " + std::to_string(place.line) + ", column " +
                    std::to_string(place.column) + ": " + message);
  }

  std::u32string_view text_;
  std::size_t area_;
  std::size_t pos_ = 0;
  TextPlace here_{1, 1};
  ScriptFromText result_;
};

}  // namespace

pc::Expected<ScriptFromText> ScriptFromTextFile(std::string_view text, std::size_t area_bytes) {
  // Kept in a local because TextReader only views it. A decoding error is reported without line
  // and column, since no character has been counted yet.
  const auto decoded = pc::DecodeUtf8(text);
  if (!decoded) return pc::Fail("the text is " + decoded.error().message);
  return TextReader(*decoded, area_bytes).Read();
}

}  // namespace formats
