#pragma once
// Text put into the gallery's pages and documents, whatever a file's name holds: HTML
// special characters escaped, JSON strings escaped, names in addresses percent-encoded
// (a name is never taken for a scheme, a query or a folder), and bytes that are no UTF-8
// shown as U+FFFD.

#include <string>
#include <string_view>

namespace tools::gallery {

// `text` as UTF-8, each byte that starts no valid sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
// For element content and attribute values (quoted with "): & < > " ' escaped.
std::string EscapeHtml(std::string_view text);
// The inside of a JSON string; "<" and ">" too, so that it may stand in a page's script.
std::string EscapeJson(std::string_view text);
// One segment of a path in an address: every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string PercentEncode(std::string_view segment);

}  // namespace tools::gallery
