// The words for the effect selectors come from one table (formats/intro/effects.hpp): intro's
// --help takes them from it, and the manual page, which cannot, is held to it here.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "formats/intro/effects.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::ReadAll;

std::string OneSpaced(const std::string& text) {
  return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

TEST(EffectWords, TheManualAndHelpNameEveryEffectAsTheTableDoes) {
  const std::string manual =
      OneSpaced(ReadAll(std::string(TEST_SOURCE_DIR) + "/docs/man/intro.1vga.scd"));
  const std::string help = testing_support::RunProgram("intro", {"--help"}).out;
  for (const auto& choices : {std::span<const intro::EffectChoice>(intro::kPreEffects),
                              std::span<const intro::EffectChoice>(intro::kEntryEffects),
                              std::span<const intro::EffectChoice>(intro::kExitEffects)}) {
    const std::string list = intro::EffectList(choices);
    EXPECT_NE(manual.find(list), std::string::npos) << list;
    EXPECT_NE(help.find(list), std::string::npos) << list;
  }
}

}  // namespace
