#include "tools/kit/settings_bounds.hpp"

#include <cstdio>

namespace tools::kit {

namespace {

// One character of UTF-8 at the start of `bytes`: its code point and length, or a length of
// 0 when the bytes are no UTF-8 character.
struct Utf8Character {
  char32_t code_point = 0;
  std::size_t length = 0;
};
Utf8Character DecodeCharacter(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = lead < 0xC2   ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0 || bytes.size() < length) return {};
  char32_t code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return {};
    code_point = code_point << 6 | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < kLeast[length] || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF))
    return {};
  return {code_point, length};
}

// Walks the text as TOML splits it: strings and comments are taken whole (their quotes, dots
// and brackets are text), and what lies between them is counted.
class SettingsScanner {
 public:
  explicit SettingsScanner(std::string_view text) : text_(text) { out_.reserve(text.size()); }

  std::optional<SettingsTextProblem> Scan() {
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"' || c == '\'') {
        if (auto problem = String(c)) return problem;
        continue;
      }
      if (c == '#') {
        if (auto problem = Comment()) return problem;
        continue;
      }
      out_ += c;
      ++at_;
      switch (c) {
        case '\n':
          ++line_;
          key_parts_ = 1;
          break;
        case '.':
          if (++key_parts_ > kMostKeyParts)
            return Problem("a key or table name has more than " + std::to_string(kMostKeyParts) +
                           " parts");
          break;
        case '[':
        case '{':
          key_parts_ = 1;
          if (++depth_ > kDeepestNesting)
            return Problem("arrays and tables nest more than " + std::to_string(kDeepestNesting) +
                           " deep");
          break;
        case ']':
        case '}':
          key_parts_ = 1;
          if (depth_ > 0) --depth_;
          break;
        case '=':
        case ',':
          key_parts_ = 1;
          break;
        default:
          if (static_cast<unsigned char>(c) >= 0x80)
            return Problem(
                "a character outside ASCII stands outside a string (quote a name that has one)");
      }
    }
    return std::nullopt;
  }

  std::string& text() { return out_; }

 private:
  SettingsTextProblem Problem(std::string message) const { return {line_, std::move(message)}; }

  // The character at at_ outside ASCII, as `escape` writes it; a problem when it is no UTF-8.
  template <typename Escape>
  std::optional<SettingsTextProblem> NonAscii(Escape&& escape) {
    const Utf8Character character = DecodeCharacter(text_.substr(at_));
    if (character.length == 0) return Problem("the text is not UTF-8");
    escape(character.code_point);
    at_ += character.length;
    return std::nullopt;
  }

  void EscapeInString(char32_t code_point) {
    char escaped[16];
    std::snprintf(escaped, sizeof escaped, code_point > 0xFFFF ? "\\U%08X" : "\\u%04X",
                  static_cast<unsigned>(code_point));
    out_ += escaped;
  }

  // To the line's end; its other characters have no meaning, so they become "?".
  std::optional<SettingsTextProblem> Comment() {
    while (at_ < text_.size() && text_[at_] != '\n') {
      if (static_cast<unsigned char>(text_[at_]) < 0x80) {
        out_ += text_[at_++];
      } else if (auto problem = NonAscii([&](char32_t) { out_ += '?'; })) {
        return problem;
      }
    }
    return std::nullopt;
  }

  // From the opening quote to past the closing one, written as a basic string (a literal one
  // becomes one, its backslashes and quotes escaped) whose characters outside ASCII are
  // escapes. A string that a line end or the file's end cuts short is the parser's to report.
  std::optional<SettingsTextProblem> String(char quote) {
    const bool literal = quote == '\'';
    const bool multi_line = text_.substr(at_, 3) == std::string(3, quote);
    const std::size_t delimiter = multi_line ? 3 : 1;
    out_.append(delimiter, '"');
    at_ += delimiter;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n' && !multi_line) return std::nullopt;
      if (c == quote) {
        std::size_t run = 0;
        while (at_ + run < text_.size() && text_[at_ + run] == quote) ++run;
        // Up to two quotes before the closing three of a multi-line string are its text.
        if (!multi_line || run >= 3) {
          const std::size_t text_quotes = multi_line ? std::min<std::size_t>(run - 3, 2) : 0;
          out_.append(text_quotes, quote);
          out_.append(delimiter, '"');
          at_ += text_quotes + delimiter;
          return std::nullopt;
        }
        out_.append(run, quote);
        at_ += run;
        continue;
      }
      if (static_cast<unsigned char>(c) >= 0x80) {
        if (auto problem = NonAscii([&](char32_t code_point) { EscapeInString(code_point); }))
          return problem;
        continue;
      }
      if (c == '\n') ++line_;
      if (literal && (c == '\\' || c == '"')) out_ += '\\';
      out_ += c;
      ++at_;
      if (!literal && c == '\\' && at_ < text_.size() &&
          static_cast<unsigned char>(text_[at_]) >= 0x80)
        return Problem("a backslash stands before a character outside ASCII; it is no escape");
      if (!literal && c == '\\' && at_ < text_.size()) {
        if (text_[at_] == '\n') {
          if (!multi_line) return std::nullopt;
          ++line_;
        }
        out_ += text_[at_++];
      }
    }
    return std::nullopt;
  }

  std::string_view text_;
  std::string out_;
  std::size_t at_ = 0;
  int line_ = 1;
  int key_parts_ = 1;
  int depth_ = 0;
};

}  // namespace

tl::expected<std::string, SettingsTextProblem> PrepareSettingsText(std::string_view text) {
  SettingsScanner scanner(text);
  if (auto problem = scanner.Scan()) return tl::unexpected(std::move(*problem));
  return std::move(scanner.text());
}

}  // namespace tools::kit
