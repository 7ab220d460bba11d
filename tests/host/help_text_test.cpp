// --help of every program: a text for people, not the parser's listing.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "platform/bios/keys.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::RunProgram;

TEST(Help, IsShortPlainAndComplete) {
  for (const char* program : {"intro", "showpic"}) {
    SCOPED_TRACE(program);
    const auto help = RunProgram(program, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.err, "");
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 80u) << line;
      // The parser's type labels and ranges are not for people.
      for (const char* label : {"TEXT", "UINT", "INT:", "FLOAT", "Excludes", "[1 - 16]"})
        EXPECT_EQ(line.find(label), std::string::npos) << line;
    }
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
    EXPECT_EQ(RunProgram(program, {"-h"}).out, help.out);
  }
}

}  // namespace
