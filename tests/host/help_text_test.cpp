// --help of every program: a text for people, not the parser's listing.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/option_table.hpp"
#include "platform/bios/keys.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::RunProgram;

// Lines of at most 80 columns, none with the parser's type labels or ranges.
void ExpectPlainText(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    for (const char* label : {"TEXT", "UINT", "INT:", "FLOAT", "Excludes", "[1 - ", "Positionals"})
      EXPECT_EQ(line.find(label), std::string::npos) << line;
  }
}

TEST(Help, EveryCommandOfPictureToolHasItsOwn) {
  std::set<std::string> texts;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               {"convert", "--help"},
                                               {"thumbnail", "--help"},
                                               {"to-pcx", "--help"},
                                               {"from-pcx", "--help"}}) {
    SCOPED_TRACE(args.front());
    const auto help = RunProgram("picture-tool", args);
    EXPECT_EQ(help.exit_code, 0);
    ExpectPlainText(help.out);
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
    texts.insert(help.out);
  }
  EXPECT_EQ(texts.size(), 5u) << "a text for each";
}

TEST(Help, IsShortPlainAndComplete) {
  for (const char* program : {"intro", "showpic"}) {
    SCOPED_TRACE(program);
    const auto help = RunProgram(program, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.err, "");
    ExpectPlainText(help.out);
    // Every key --keys takes is named, by itself or in a range.
    for (const pc::KeyInfo& key : pc::kKeys) {
      const std::string name(key.name);
      const bool ranged = name.size() == 1 || (name[0] == 'f' && name.size() <= 3) ||
                          (name.rfind("kp-", 0) == 0 && name.size() == 4 && std::isdigit(name[3]));
      if (!ranged) {
        EXPECT_NE(help.out.find(" " + name), std::string::npos) << name;
      }
    }
    for (const char* part : {"Examples:", "Exit status:", "--record", "--keys", "Manual:"})
      EXPECT_NE(help.out.find(part), std::string::npos) << part;
    // Every option of the table the program takes has its line, every fact filled in.
    const auto program_bit =
        std::string(program) == "intro" ? host::kIntroOnly : host::kShowpicOnly;
    for (const host::OptionInfo& option : host::kOptions) {
      if (host::TakenBy(option, program_bit)) {
        EXPECT_NE(help.out.find("\n  " + std::string(option.name) + " "), std::string::npos)
            << option.name;
      }
    }
    EXPECT_EQ(help.out.find('{'), std::string::npos) << "a fact not filled in";
    EXPECT_EQ(RunProgram(program, {"-h"}).out, help.out);
  }
}

}  // namespace
