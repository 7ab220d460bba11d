#pragma once
// What a settings file may be before the TOML parser sees it. Folders come from anywhere, and
// the parser recurses on the parts of a dotted key and on nested values, holds every value
// of a file at many times its size, and has faulty paths for characters outside ASCII (its
// test for Unicode white space), which it therefore never sees. The kit's own files are a few KiB
// with keys of two parts; these bounds leave room for any file a person writes and keep the
// parser's cost small.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace tools::kit {

// The most bytes a settings file may hold.
inline constexpr std::size_t kLargestSettingsBytes = std::size_t{1} << 20;
// The most parts of a dotted key or table name ("picture.depth" has 2).
inline constexpr int kMostKeyParts = 16;
// The deepest nesting of arrays and inline tables.
inline constexpr int kDeepestNesting = 16;

struct SettingsTextProblem {
  int line = 0;  // from 1
  std::string message;
};

// The text the parser reads: `text` within the bounds above, with its characters outside
// ASCII only in strings and comments (a byte order mark may open it), and written there in
// ASCII: as escapes in strings (a literal string becomes a basic one with the same text), as
// "?" in comments. Its lines stay where they were. Or the first line that breaks a bound.
tl::expected<std::string, SettingsTextProblem> PrepareSettingsText(std::string_view text);

}  // namespace tools::kit
