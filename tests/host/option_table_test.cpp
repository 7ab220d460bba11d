// The option table and the recording table hold together: each row is one a program can
// register and a user can be told about, and every kind of recording is found by its name.

#include "host/option_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "host/help_text.hpp"
#include "host/record/record_format.hpp"

namespace {

using host::kOptions;
using host::OptionInfo;

TEST(OptionTable, EveryRowIsOneAProgramCanRegisterAndExplain) {
  for (const host::Programs program : {host::kIntroOnly, host::kShowpicOnly}) {
    std::set<std::string_view> names;
    for (const OptionInfo& option : kOptions) {
      if (!host::TakenBy(option, program)) continue;
      SCOPED_TRACE(option.name);
      EXPECT_TRUE(names.insert(option.name).second) << "a second row for the same program";
      EXPECT_EQ(option.name.substr(0, 2), "--");
      EXPECT_EQ(&host::OptionFor(program, option.name), &option);
      const std::string help = host::OptionHelp(option);
      EXPECT_FALSE(help.empty());
      EXPECT_EQ(help.find('{'), std::string::npos) << help;
      // A flag has no value, so neither choices nor a default nor a range.
      if (option.value.empty()) {
        EXPECT_TRUE(option.choices.empty() && option.default_value.empty() && option.most == 0);
      }
      if (!option.choices.empty() && !option.default_value.empty()) {
        EXPECT_NE(std::find(option.choices.begin(), option.choices.end(), option.default_value),
                  option.choices.end())
            << "the default is one of the choices";
      }
      if (option.most > 0 && !option.default_value.empty()) {
        EXPECT_GE(host::WholeNumber(option.default_value), option.least);
        EXPECT_LE(host::WholeNumber(option.default_value), option.most);
      }
      // A page option has choices for the page to offer, and a default for a page that
      // sets none.
      if (!option.page_label.empty()) {
        EXPECT_TRUE(!option.choices.empty() && !option.default_value.empty());
      }
    }
  }
}

TEST(RecordFormats, EveryKindIsFoundByItsExtensionInAnyCaseAndOnlyFramesHaveNone) {
  std::set<std::string_view> extensions;
  int folders = 0;
  for (const host::RecordFormatInfo& kind : host::kRecordFormats) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(&host::InfoOf(kind.format), &kind);
    if (kind.extension.empty()) {
      ++folders;
      EXPECT_EQ(host::RecordFormatFor("frames/"), kind.format);
      continue;
    }
    EXPECT_TRUE(extensions.insert(kind.extension).second);
    std::string upper = "OUT" + std::string(kind.extension);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    EXPECT_EQ(host::RecordFormatFor("out" + std::string(kind.extension)), kind.format);
    EXPECT_EQ(host::RecordFormatFor(upper), kind.format);
    EXPECT_NE(host::RecordFileNames().find("FILE" + std::string(kind.extension)),
              std::string::npos);
    // Only a video takes the video options.
    if (kind.lossy_video) {
      EXPECT_EQ(kind.recorder, host::Recorder::kVideo);
    }
  }
  EXPECT_EQ(folders, 1);
}

TEST(RecordFormats, HelpNamesEachKindsDefaultCanvas) {
  EXPECT_EQ(host::DefaultCanvasHelp(),
            "GIF and WebP 640x480, MP4 and WebM 1600x1200, PNG frames and MKV at their own size");
  EXPECT_EQ(host::RecordFileHelp(),
            "FILE.gif, FILE.webp, FILE.mp4, FILE.webm, FILE.mkv (lossless)");
}

}  // namespace
