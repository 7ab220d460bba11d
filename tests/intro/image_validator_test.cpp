// The image validator: each limit of the data image, broken alone, gives one problem that
// names its field; images at the limits give none.

#include "formats/intro/image_validator.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/intro/demo_intro.hpp"
#include "formats/intro/intro_builder.hpp"
#include "formats/intro/script_writer.hpp"
#include "platform/video/text_font.hpp"

namespace {

namespace f = intro::field;
using formats::IntroBuilder;
using formats::ScriptWriter;

// Checks the image validator by changing a standard image and comparing the problems it reports.
// Each case edits an IntroBuilder, Problems validates the load module built from it, and the tests
// compare field names and parts of messages. Broken cases must give exactly one problem, so their
// edits avoid breaking a second rule; images at the limits must give none. Scripts are replaced
// through SetScript, which clears the whole area first so that no bytes of the standard script
// remain behind a shorter one.
void SetScript(IntroBuilder& builder, const ScriptWriter& script) {
  auto area = builder.Bytes(f::kScrollScript);
  std::fill(area.begin(), area.end(), 0);
  builder.SetBytes(f::kScrollScript, script.bytes());
}

std::vector<intro::ImageProblem> Problems(const IntroBuilder& builder) {
  return intro::ValidateIntroImage(builder.load_module());
}

// Lists every problem in the failure output, since a wrong count alone would not tell which rule
// was broken.
std::string Describe(const std::vector<intro::ImageProblem>& problems) {
  std::string text;
  for (const auto& p : problems) text += "\n  " + p.field + ": " + p.message;
  return text;
}

struct Broken {
  std::string name;
  // The change must break a single rule. Where one edit would upset another limit, the case
  // adjusts further fields or balances the script.
  std::function<void(IntroBuilder&)> change;  // applied to the standard image
  std::string field;
  std::string says;  // part of the message
};
void PrintTo(const Broken& c, std::ostream* os) {
  *os << c.name;
}

class BrokenImage : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenImage, GivesOneProblemNamingTheField) {
  const Broken& c = GetParam();
  IntroBuilder builder;
  c.change(builder);
  const auto problems = Problems(builder);
  // This stops the test on a wrong count, so problems[0] below is not read from an empty list.
  ASSERT_EQ(problems.size(), 1u) << Describe(problems);
  EXPECT_EQ(problems[0].field, c.field);
  EXPECT_NE(problems[0].message.find(c.says), std::string::npos) << problems[0].message;
}

// The standard image: 17 rows, glyphWidth 18, 1 column (a buffer of 323 bytes), speed 1,
// the script ' ' x 126, '.', 1Ah, Restart.
ScriptWriter Twenty(ScriptWriter s, bool define) {
  // The writer is taken by value and returned, so calls can be nested: an inner call that defines
  // and an outer one that removes leave the number of ranges as it was.
  for (int i = 0; i < 20; ++i) define ? s.DefineRange(1, 2, 0) : s.RemoveRange();
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, BrokenImage,
    ::testing::Values(
        Broken{"NoRows",  // and speed 0, which an empty buffer allows
               [](IntroBuilder& b) {
                 // Without rows the buffer is (1 + 18) x 0 = 0 bytes, and the standard speed of 1
                 // would exceed it and add a second problem.
                 b.SetWord(f::kScrollRows, 0);
                 b.SetWord(f::kScrollSpeed, 0);
               },
               "scrollRows", "scrollRows is 0"},
        Broken{"FiftyOneRows", [](IntroBuilder& b) { b.SetWord(f::kScrollRows, 51); }, "scrollRows",
               "51"},
        Broken{"NoGlyphWidth", [](IntroBuilder& b) { b.SetWord(f::kGlyphWidth, 0); }, "glyphWidth",
               "glyphWidth is 0"},
        Broken{"GlyphWidth256", [](IntroBuilder& b) { b.SetWord(f::kGlyphWidth, 256); },
               "glyphWidth", "256"},
        Broken{"NoColumns", [](IntroBuilder& b) { b.SetWord(f::kScrollColumns, 0); },
               "scrollColumns", "scrollColumns is 0"},
        Broken{"Columns8002",
               [](IntroBuilder& b) {
                 // One row keeps the buffer at 8002 + 18 = 8020 bytes. With the standard 17 rows
                 // it would be 136,340 and break the buffer limit as well.
                 b.SetWord(f::kScrollRows, 1);
                 b.SetWord(f::kScrollColumns, 8002);
               },
               "scrollColumns", "8002"},
        Broken{"BufferOf32076Bytes",  // (8001 + 18) x 4
               [](IntroBuilder& b) {
                 // Each value passes its own limit, 8001 columns being one below the refused 8002;
                 // only the product is above 32,000.
                 b.SetWord(f::kScrollRows, 4);
                 b.SetWord(f::kScrollColumns, 8001);
               },
               "scrollBuffer", "32076"},
        Broken{"GlyphOneBytePastTheSheet",  // 58852 + 16 x 320 + 17 = 63989
               [](IntroBuilder& b) { b.SetWord(f::kGlyphOffsets, 58852, ' '); }, "glyphOffsets",
               "glyph 32"},
        Broken{"NegativeSpeed", [](IntroBuilder& b) { b.SetWord(f::kScrollSpeed, 0xFFFF); },
               "scrollSpeed", "-1"},
        Broken{"SpeedAboveTheBuffer", [](IntroBuilder& b) { b.SetWord(f::kScrollSpeed, 324); },
               "scrollSpeed", "324"},
        Broken{"TwentyOneRangesAtStart", [](IntroBuilder& b) { b.SetWord(f::kLastRange, 20); },
               "lastRange", "20"},
        Broken{"NoRestart",
               [](IntroBuilder& b) { SetScript(b, ScriptWriter().Text(std::string(4000, 'A'))); },
               "scrollScript", "no Restart"},
        Broken{
            "NoGlyphBeforeRestart",
            [](IntroBuilder& b) { SetScript(b, ScriptWriter().SpeedUp().SpeedDown().Restart()); },
            "scrollScript", "no glyph byte"},
        Broken{"CommandRunsPastTheScript",
               [](IntroBuilder& b) {
                 // The glyphs fill bytes 0 to 3996, so the command's code is at 3997, the index
                 // the message must give, and its operands run beyond byte 3999, the script's
                 // last.
                 SetScript(b, ScriptWriter().Text(std::string(3997, 'A')).CopyPalette(0, 1, 2));
               },
               "scrollScript", "byte 3997"},
        Broken{"CommandEndingAtTheScriptsLastByte",  // its operands fit; the Restart does not
               [](IntroBuilder& b) {
                 SetScript(b, ScriptWriter().Text(std::string(3996, 'A')).DefineRange(1, 2, 0));
               },
               "scrollScript", "no Restart"},
        Broken{"SpeedDownAtZero",
               [](IntroBuilder& b) {
                 // The speed stays at 0 when SpeedDown finds it there, so the pass ends at the
                 // speed it began with and the command is the only problem.
                 b.SetWord(f::kScrollSpeed, 0);
                 SetScript(b, ScriptWriter().Text("A").SpeedDown().Text("A").Restart());
               },
               "scrollSpeed", "SpeedDown at script byte 1"},
        Broken{"SpeedUpPastTheBuffer",
               [](IntroBuilder& b) {
                 // 323 is the whole buffer, (1 + 18) x 17, and still allowed; the SpeedUp makes it
                 // 324. The glyph before the command puts it at byte 1.
                 b.SetWord(f::kScrollSpeed, 323);
                 SetScript(b, ScriptWriter().Text("A").SpeedUp().Text("A").Restart());
               },
               "scrollSpeed", "SpeedUp at script byte 1"},
        Broken{"RemovalWithoutRange",
               [](IntroBuilder& b) {
                 SetScript(b, ScriptWriter().Text("A").RemoveRangeRestore().Text("A").Restart());
               },
               "lastRange", "script byte 1"},
        Broken{"TwentyFirstRange",
               [](IntroBuilder& b) {
                 // Read from the inside out: a glyph, 20 definitions, the 21st, then 20 removals.
                 // Twenty removals balance the pass because the refused definition is not counted;
                 // a 21st removal would have no range to remove.
                 SetScript(
                     b, Twenty(Twenty(ScriptWriter().Text("A"), true).DefineRange(1, 2, 0), false)
                            .Text("A")
                            .Restart());
               },
               "lastRange", "21st"},
        Broken{"RangeWithoutEntries",
               [](IntroBuilder& b) {
                 // The end entry is exclusive, so 5 to 5 holds nothing. The removal keeps the pass
                 // from also being reported for leaving a range behind.
                 SetScript(b,
                           ScriptWriter().Text("A").DefineRange(5, 5, 0).RemoveRange().Restart());
               },
               "rangeDacStart", "from entry 5 to 5"},
        Broken{"CopyWithoutEntries",
               [](IntroBuilder& b) {
                 SetScript(b, ScriptWriter().Text("A").CopyPalette(9, 3, 0).Restart());
               },
               "copyDest", "from entry 9 to 3"},
        Broken{"CopyPastEntry255",
               [](IntroBuilder& b) {
                 // Seventeen entries read from entry 240 would end at 256. CopyUpToEntry255 copies
                 // 16 and ends exactly at 255.
                 SetScript(b, ScriptWriter().Text("A").CopyPalette(0, 17, 240).Restart());
               },
               "copyDest", "past entry 255"},
        Broken{"PassRaisesTheSpeed",
               [](IntroBuilder& b) {
                 // The speed has to be the same at the Restart as at the start, or each pass would
                 // run faster than the one before.
                 SetScript(b, ScriptWriter().Text("A").SpeedUp().Text("A").Restart());
               },
               "scrollSpeed", "from 1 to 2"},
        Broken{"PassLeavesARange",
               [](IntroBuilder& b) {
                 SetScript(b, ScriptWriter().Text("A").DefineRange(16, 32, 0).Restart());
               },
               "lastRange", "from 0 to 1"},
        Broken{"ExitTextWithoutDollar",
               [](IntroBuilder& b) {
                 // These four bytes include the text's only "$", the character that ends a DOS
                 // string.
                 for (uint32_t i = 46; i < 50; ++i) b.SetByte(f::kExitText, '.', i);
               },
               "exitText", "\"$\""},
        Broken{"EndScreenBytes4001", [](IntroBuilder& b) { b.SetWord(f::kEndScreenBytes, 4001); },
               "endScreenBytes", "4001"},
        Broken{"EntrySlideSpeedNotADivisor",
               [](IntroBuilder& b) {
                 // Effect 4 selects the slide. Without it the speed is not checked, and
                 // SlideSpeedsNotChosen passes with the same 3.
                 b.SetByte(f::kEntryEffect, 4);
                 b.SetWord(f::kEntrySlideSpeed, 3);
               },
               "entrySlideSpeed", "entrySlideSpeed is 3"},
        Broken{"EntrySlideSpeedZero",
               [](IntroBuilder& b) {
                 b.SetByte(f::kEntryEffect, 4);
                 b.SetWord(f::kEntrySlideSpeed, 0);
               },
               "entrySlideSpeed", "as 1"},
        Broken{"EntrySlideSpeedAbove400",
               [](IntroBuilder& b) {
                 b.SetByte(f::kEntryEffect, 4);
                 // The entry speed is taken as a large value and reported as 400, whereas the same
                 // word in scrollSpeed is read as -1.
                 b.SetWord(f::kEntrySlideSpeed, 0xFFFF);
               },
               "entrySlideSpeed", "as 400"},
        Broken{"ExitSlideSpeedNegative",
               [](IntroBuilder& b) {
                 b.SetByte(f::kExitEffect, 4);
                 // The exit speed is read as a signed word, so 0x8000 is -32768;
                 // SlideSpeedsThatEnd accepts 0x7FFF, the largest positive one.
                 b.SetWord(f::kExitSlideSpeed, 0x8000);
               },
               "exitSlideSpeed", "-32768"},
        Broken{"TileBelowTheScreen",
               [](IntroBuilder& b) {
                 // Effect 3 makes the exit tile order count. The message has to give the index of
                 // the first bad byte, here 17.
                 b.SetByte(f::kExitEffect, 3);
                 b.SetByte(f::kExitTileOrder, 0xA3, 17);
               },
               "exitTileOrder", "first at byte 17"}),
    [](const auto& test) { return test.param.name; });

struct Fine {
  std::string name;
  std::function<void(IntroBuilder&)> change;
};
void PrintTo(const Fine& c, std::ostream* os) {
  *os << c.name;
}

class ImageAtTheLimits : public ::testing::TestWithParam<Fine> {};

TEST_P(ImageAtTheLimits, HasNoProblem) {
  IntroBuilder builder;
  GetParam().change(builder);
  const auto problems = Problems(builder);
  EXPECT_TRUE(problems.empty()) << Describe(problems);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ImageAtTheLimits,
    ::testing::Values(
        Fine{"Standard", [](IntroBuilder&) {}},
        Fine{"SlideSpeedsNotChosen",  // the slides are not selected: their speeds do not matter
             [](IntroBuilder& b) {
               b.SetWord(f::kEntrySlideSpeed, 3);
               b.SetWord(f::kExitSlideSpeed, 0);
               // This would be a bad tile too, but the entry effect that reads the order is not
               // selected.
               b.SetByte(f::kEntryTileOrder, 0xF0, 0);
             }},
        Fine{"SlideSpeedsThatEnd",
             [](IntroBuilder& b) {
               b.SetByte(f::kEntryEffect, 4);
               b.SetByte(f::kExitEffect, 4);
               b.SetWord(f::kEntrySlideSpeed, 400);
               b.SetWord(f::kExitSlideSpeed, 0x7FFF);
             }},
        Fine{"BufferOf32000Bytes",  // (7982 + 18) x 4
             [](IntroBuilder& b) {
               b.SetWord(f::kScrollRows, 4);
               b.SetWord(f::kScrollColumns, 7982);
             }},
        Fine{"FiftyRowsOf255Pixels",
             [](IntroBuilder& b) {
               b.SetWord(f::kScrollRows, 50);
               b.SetWord(f::kGlyphWidth, 255);
               // Glyphs are now 50 rows of 255 pixels. From sheet offset 0 their last byte is 49 x
               // 320 + 254 = 15934, well inside the sheet. The buffer is (1 + 255) x 50 = 12,800
               // bytes.
               b.SetWord(f::kGlyphOffsets, 0, ' ');
               b.SetWord(f::kGlyphOffsets, 0, '.');
             }},
        Fine{"GlyphEndingAtTheSheetsLastByte",
             [](IntroBuilder& b) { b.SetWord(f::kGlyphOffsets, 58851, ' '); }},
        Fine{"SpeedOfTheWholeBuffer", [](IntroBuilder& b) { b.SetWord(f::kScrollSpeed, 323); }},
        Fine{"SpeedZeroAndBack",
             [](IntroBuilder& b) {
               // The standard speed goes from 1 to 0 and back to 1. Reaching 0 is allowed; only a
               // SpeedDown that already finds 0 is a problem.
               SetScript(b, ScriptWriter().Text("A").SpeedDown().Text("A").SpeedUp().Restart());
             }},
        Fine{"TwentyRangesDefinedAndRemoved",
             [](IntroBuilder& b) {
               SetScript(b, Twenty(Twenty(ScriptWriter().Text("A"), true), false).Restart());
             }},
        Fine{"CopyUpToEntry255",
             [](IntroBuilder& b) {
               SetScript(b, ScriptWriter().Text("A").CopyPalette(0, 16, 240).Restart());
             }},
        Fine{"RestartAtTheScriptsLastByte",
             [](IntroBuilder& b) {
               SetScript(b, ScriptWriter().Text(std::string(3999, 'A')).Restart());
             }},
        // The bytes beside and among the command codes are glyphs, as the player takes them.
        Fine{"BytesBetweenTheCommandCodesAreGlyphs",
             [](IntroBuilder& b) {
               SetScript(b, ScriptWriter().Text("\x4F\x50\xE6\xE8\xF1\xF4\xF9\xFE\xFF").Restart());
             }},
        // A command's operands are skipped whatever they hold: these would otherwise end the
        // pass early with a range left defined.
        Fine{"OperandsThatAreCommandCodes",
             [](IntroBuilder& b) {
               // The operands are also valid as values: the range runs from 231 to 250, and the
               // copy takes 11 entries from 243, ending at 253.
               SetScript(b, ScriptWriter()
                                .Text("A")
                                .DefineRange(0xE7, 0xFA, 0xFB)
                                .CopyPalette(0xE7, 0xF2, 0xF3)
                                .RemoveRange()
                                .Restart());
             }},
        Fine{"GlyphsAfterTheRestartAreNotChecked",
             [](IntroBuilder& b) {
               // An offset of 0xFFFF puts the glyph outside the sheet, but 'Z' stands only behind
               // the Restart, which the pass does not go beyond.
               b.SetWord(f::kGlyphOffsets, 0xFFFF, 'Z');
               SetScript(b, ScriptWriter().Text("A").Restart().Text("Z"));
             }}),
    [](const auto& test) { return test.param.name; });

// Holds the built-in intro to the same limits as the edited images, so a change to its data that
// breaks one shows here.
TEST(ImageValidator, BuiltInIntroHasNoProblem) {
  const pc::TextFont* font = &pc::TextFont::BuiltIn();
  const auto problems = Problems(formats::DemoIntroBuilder(font));
  EXPECT_TRUE(problems.empty()) << Describe(problems);
}

TEST(ImageValidator, PassThatHoldsTheSpeedAtZeroAndRaisesItChangesTheSpeed) {
  // At speed 0 the player keeps the speed where the SpeedDown finds it, so the SpeedUp after
  // it leaves the pass one faster than it began.
  IntroBuilder builder;
  builder.SetWord(f::kScrollSpeed, 0);
  SetScript(builder, ScriptWriter().Text("A").SpeedDown().Text("A").SpeedUp().Restart());
  const auto problems = Problems(builder);
  ASSERT_EQ(problems.size(), 2u) << Describe(problems);
  // The order matters: the SpeedDown is met during the pass, and the changed speed is known only
  // at its Restart.
  EXPECT_NE(problems[0].message.find("SpeedDown"), std::string::npos) << problems[0].message;
  EXPECT_EQ(problems[1].field, "scrollSpeed");
  EXPECT_NE(problems[1].message.find("from 0 to 1"), std::string::npos) << problems[1].message;
}

TEST(ImageValidator, ReportsEveryProblem) {
  IntroBuilder builder;
  builder.SetWord(f::kGlyphWidth, 300);
  for (uint32_t i = 46; i < 50; ++i) builder.SetByte(f::kExitText, '.', i);
  builder.SetWord(f::kEndScreenBytes, 5000);
  // The last byte of '.' would be 63000 + 16 x 320 + 299 = 68419, and even at the standard width
  // of 18 it would be 68137, past the sheet's last byte at 63988.
  builder.SetWord(f::kGlyphOffsets, 63000, '.');
  std::vector<std::string> fields;
  for (const auto& p : Problems(builder)) fields.push_back(p.field);
  // The match ignores order but not number, so a missing, extra or repeated field name fails it.
  EXPECT_THAT(fields, ::testing::UnorderedElementsAre("glyphWidth", "glyphOffsets", "exitText",
                                                      "endScreenBytes"));
}

}  // namespace
