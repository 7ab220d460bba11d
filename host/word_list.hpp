#pragma once
// Names listed for a person to read: "a, b or c", "a, b and c".

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The names `name_of` gives for each element of `items`, joined as "a, b or c" (`last`: the
// word before the last name).
template <typename Items, typename NameOf>
std::string WordList(const Items& items, NameOf name_of, std::string_view last = "or") {
  std::string words;
  std::size_t i = 0;
  for (const auto& item : items) {
    if (i > 0) words += i + 1 == std::size(items) ? " " + std::string(last) + " " : ", ";
    words += std::string_view(name_of(item));
    ++i;
  }
  return words;
}

}  // namespace host
