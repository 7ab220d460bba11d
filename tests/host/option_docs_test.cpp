// The manual pages describe the options as the option table (host/option_table.hpp) and the
// recording table (host/record/record_format.hpp) define them: every option a program takes
// and no other, the values it names, its default and its range, and the kinds of recording
// each option is for. The pages are text for people, so they are held to the tables here;
// where one fails, the page (docs/man/) is to follow the table.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/option_table.hpp"
#include "host/record/record_format.hpp"
#include "tests/support/run_program.hpp"

namespace {

using host::kOptions;
using host::OptionInfo;
using host::RecordFormatInfo;

struct Page {
  host::Programs program;
  const char* file;
};
constexpr Page kPages[] = {{host::kIntroOnly, "intro.1vga.scd"},
                           {host::kShowpicOnly, "showpic.1.scd"}};

std::string OneSpaced(const std::string& text) {
  return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

// One option's paragraph in OPTIONS: its heading line (the options it describes, with
// their values) and everything under it, one-spaced.
struct Paragraph {
  std::string heading, text;
};

std::vector<Paragraph> OptionParagraphs(const char* file) {
  const std::string page =
      testing_support::ReadAll(std::string(TEST_SOURCE_DIR) + "/docs/man/" + file);
  const auto start = page.find("\n# OPTIONS\n");
  const auto end = page.find("\n# ", start + 1);
  std::istringstream lines(page.substr(start, end - start));
  std::vector<Paragraph> paragraphs;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("*-", 0) == 0)
      paragraphs.push_back({line, line});
    else if (!paragraphs.empty())
      paragraphs.back().text += "\n" + line;
  }
  for (Paragraph& paragraph : paragraphs) paragraph.text = OneSpaced(paragraph.text);
  return paragraphs;
}

// The options a heading describes.
std::set<std::string> NamesIn(const std::string& heading) {
  static const std::regex kName(R"(\*(--[a-z][a-z-]*)\*)");
  std::set<std::string> names;
  for (std::sregex_iterator it(heading.begin(), heading.end(), kName), end; it != end; ++it)
    names.insert((*it)[1]);
  return names;
}

// The text of the paragraph whose heading names `option`; empty where none does.
std::string ParagraphOf(const std::vector<Paragraph>& paragraphs, std::string_view option) {
  for (const Paragraph& paragraph : paragraphs)
    if (NamesIn(paragraph.heading).count(std::string(option)) != 0) return paragraph.text;
  return {};
}

bool DefersToIntro(const std::string& paragraph) {
  return paragraph.find("as in *intro*(1vga)") != std::string::npos;
}

TEST(OptionDocs, EachManualNamesEveryOptionOfItsProgramAndNoOther) {
  for (const Page& page : kPages) {
    std::set<std::string> documented, taken = {"--help", "--version"};
    for (const Paragraph& paragraph : OptionParagraphs(page.file))
      documented.merge(NamesIn(paragraph.heading));
    for (const OptionInfo& option : kOptions)
      if (host::TakenBy(option, page.program)) taken.emplace(option.name);
    EXPECT_EQ(documented, taken) << "the headings of OPTIONS in docs/man/" << page.file;
  }
}

TEST(OptionDocs, EachOptionsParagraphGivesItsValuesDefaultAndRange) {
  for (const Page& page : kPages) {
    const auto paragraphs = OptionParagraphs(page.file);
    for (const OptionInfo& option : kOptions) {
      if (!host::TakenBy(option, page.program)) continue;
      SCOPED_TRACE(std::string(page.file) + " " + std::string(option.name));
      const std::string text = ParagraphOf(paragraphs, option.name);
      ASSERT_FALSE(text.empty());
      // An effect selector's values are its words (EffectWords holds them).
      if (option.parser_checks) {
        for (std::string_view choice : option.choices) {
          EXPECT_NE(text.find("*" + std::string(choice) + "*"), std::string::npos) << choice;
        }
      }
      if (DefersToIntro(text)) continue;
      if (!option.default_value.empty()) {
        const std::string value(option.default_value);
        EXPECT_TRUE(text.find("Default: " + value) != std::string::npos ||
                    text.find("Default: *" + value + "*") != std::string::npos ||
                    text.find("*" + value + "* (the default)") != std::string::npos)
            << "default " << value << " in: " << text;
      }
      if (option.most > option.least) {
        EXPECT_NE(text.find(std::to_string(option.least) + " to " + std::to_string(option.most)),
                  std::string::npos)
            << text;
      }
    }
  }
}

// Which kinds of recording each option's paragraph names (among others it may mention).
struct FormatsOfAnOption {
  std::string_view option;
  bool (*names)(const RecordFormatInfo&);
};
constexpr FormatsOfAnOption kFormatsOfOptions[] = {
    {"--rate", [](const RecordFormatInfo& k) { return k.takes_rate; }},
    {"--video-quality", [](const RecordFormatInfo& k) { return k.lossy_video; }},
    {"--chroma", [](const RecordFormatInfo& k) { return k.lossy_video; }},
    {"--native", [](const RecordFormatInfo& k) { return k.shared; }},
    {"--aspect", [](const RecordFormatInfo& k) { return !k.shared; }},
};

TEST(OptionDocs, EachManualNamesTheKindsOfRecordingAsTheTableHasThem) {
  for (const Page& page : kPages) {
    const auto paragraphs = OptionParagraphs(page.file);
    const std::string record = ParagraphOf(paragraphs, "--record");
    for (const RecordFormatInfo& kind : host::kRecordFormats) {
      if (!kind.extension.empty()) {
        EXPECT_NE(record.find("_FILE_" + std::string(kind.extension)), std::string::npos)
            << page.file << " --record: " << kind.extension;
      }
    }
    for (const FormatsOfAnOption& each : kFormatsOfOptions) {
      const std::string text = ParagraphOf(paragraphs, each.option);
      if (DefersToIntro(text)) continue;
      for (const RecordFormatInfo& kind : host::kRecordFormats) {
        // "PNG frames" is a folder, not a name of a format in a list.
        const std::string name(kind.extension.empty() ? "PNG frames" : kind.name);
        if (each.names(kind)) {
          EXPECT_NE(text.find(name), std::string::npos)
              << page.file << " " << each.option << ": " << name << " in: " << text;
        }
      }
    }
  }
}

}  // namespace
