// option_facts: the option table (option_table.hpp) for what cannot include it.
//   option_facts table          one line an option a program takes, tab-separated:
//                               PROGRAM NAME VALUE DEFAULT CHOICES (space-separated)
//                               for the tests that hold the completions and manuals to it
//   option_facts page-options   the web page's options as a JavaScript module, which the web
//                               build puts beside the player (page-options.js)

#include <cstdio>
#include <string>
#include <string_view>

#include "host/option_table.hpp"

namespace {

std::string Joined(std::span<const std::string_view> words, std::string_view between,
                   std::string_view quote = "") {
  std::string text;
  for (std::string_view word : words)
    text += (text.empty() ? "" : std::string(between)) + std::string(quote) + std::string(word) +
            std::string(quote);
  return text;
}

void PrintTable() {
  for (const auto& [program, program_name] :
       {std::pair{host::kIntroOnly, "intro"}, std::pair{host::kShowpicOnly, "showpic"}})
    for (const host::OptionInfo& option : host::kOptions)
      if (host::TakenBy(option, program))
        std::printf("%s\t%.*s\t%.*s\t%.*s\t%s\n", program_name,
                    static_cast<int>(option.name.size()), option.name.data(),
                    static_cast<int>(option.value.size()), option.value.data(),
                    static_cast<int>(option.default_value.size()), option.default_value.data(),
                    Joined(option.choices, " ").c_str());
}

// Names and words of ours, in single quotes: none holds a quote or a backslash.
void PrintPageOptions() {
  std::printf(
      "// Made by the build from the programs' option table (host/option_table.hpp): what a\n"
      "// page can set on a player, as the element's attributes, with their values and defaults.\n"
      "export const PAGE_OPTIONS = [\n");
  for (const host::OptionInfo& option : host::kOptions) {
    if (option.page_label.empty()) continue;
    const std::string attribute(option.name.substr(2));
    std::string programs;
    if (host::TakenBy(option, host::kIntroOnly)) programs += "'intro'";
    if (host::TakenBy(option, host::kShowpicOnly))
      programs += std::string(programs.empty() ? "" : ", ") + "'showpic'";
    std::printf(
        "  { attribute: '%s', label: '%.*s', programs: [%s], choices: [%s], default: '%.*s' },\n",
        attribute.c_str(), static_cast<int>(option.page_label.size()), option.page_label.data(),
        programs.c_str(), Joined(option.choices, ", ", "'").c_str(),
        static_cast<int>(option.default_value.size()), option.default_value.data());
  }
  std::printf("];\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc == 2 ? argv[1] : "";
  if (command == "table") {
    PrintTable();
  } else if (command == "page-options") {
    PrintPageOptions();
  } else {
    std::fprintf(stderr, "usage: option_facts table|page-options\n");
    return 64;
  }
  return std::fflush(stdout) == 0 ? 0 : 74;
}
