// A frame kept up to date line by line equals one rendered whole, and names the lines that
// changed: exactly those for the common changes, never fewer for any.

#include "platform/video/frame_updater.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>

namespace {

using Lines = std::set<int>;

// Compares a frame that pc::FrameUpdater maintains with one that pc::DisplayModel renders from
// scratch. A test starts a mode with a known pattern and a first frame, changes the adapter, calls
// Update on the same frame, then checks the flagged lines and the picture. Pixels are colour
// indices, so a line can change through its pixels or through the colours they stand for. An empty
// changed_lines means that the frame was rendered whole.
Lines FlaggedLines(const pc::Frame& frame) {
  Lines lines;
  for (std::size_t i = 0; i < frame.changed_lines.size(); ++i)
    if (frame.changed_lines[i]) lines.insert(static_cast<int>(i));
  return lines;
}

// Both ends are included: Range(20, 21) is the two scan lines of row 10 in mode 13h.
Lines Range(int first, int last) {
  Lines lines;
  for (int i = first; i <= last; ++i) lines.insert(i);
  return lines;
}

// The whole picture, rendered from scratch.
pc::Frame Reference(const pc::DisplayModel& model, const pc::VideoAdapter& video,
                    uint64_t refresh) {
  pc::Frame frame;
  model.Render(video, refresh, frame);
  return frame;
}

// Returns void because the ASSERT macros need it. They leave only this function, so a caller that
// must stop as well has to check for the failure.
void ExpectSamePicture(const pc::Frame& updated, const pc::Frame& whole) {
  // The sizes come first: the loop below reads both frames by the whole picture's line count.
  ASSERT_EQ(updated.width, whole.width);
  ASSERT_EQ(updated.scan_lines, whole.scan_lines);
  for (int line = 0; line < whole.scan_lines; ++line) {
    const auto a = updated.ScanLine(line), b = whole.ScanLine(line);
    ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << "scan line " << line;
  }
  EXPECT_EQ(updated.colours, whole.colours);
}

// One adapter and the frame kept from it.
struct Display {
  // Members are initialised in this order, and it matters: the model takes the font's address and
  // the updater is built from the model.
  std::optional<pc::TextFont> font = pc::TextFont::BuiltIn();
  pc::DisplayModel model{&*font};
  pc::FrameUpdater updater{model};
  pc::VideoAdapter video;
  pc::Frame frame;

  // The start of the mode's CPU window.
  static uint32_t WindowStart(uint8_t mode) {
    if (mode == 0x03 || mode == 0x06) return 0xB8000;
    return mode == 0x07 ? 0xB0000 : 0xA0000;
  }

  // Fills the mode's window with a pattern of many values, then takes the first frame.
  void Start(uint8_t mode) {
    ASSERT_TRUE(video.SetMode(mode));
    // 8000h bytes fit the smallest window used, the 32 KiB at B8000h. In mode 13h row r gets the
    // values r to r + 6, at most 102 + 6 = 108; the table below relies on this.
    for (uint32_t offset = 0; offset < 0x8000; ++offset)
      video.WriteWindow(WindowStart(mode) + offset,
                        static_cast<uint8_t>(offset / 320 + offset % 7));
    updater.Update(video, 0, frame);
  }
};

struct FrameUpdaterTest : ::testing::Test {
  std::unique_ptr<Display> display;
  // A new adapter showing `mode`, with its first frame taken.
  Display& Start(uint8_t mode) {
    // A new adapter, updater and frame each time, so that no case inherits state from the one
    // before.
    display = std::make_unique<Display>();
    display->Start(mode);
    return *display;
  }
};

TEST_F(FrameUpdaterTest, NamesExactlyTheLinesACommonChangeReaches) {
  using Change = std::function<void(pc::VideoAdapter&)>;
  struct Case {
    const char* name;
    uint8_t mode;
    Change change;
    Lines lines;
    uint64_t refresh = 0;
    Change before = nullptr;  // then a frame, before the change
  };
  // A write flags its lines even when the byte keeps its value, as the third case shows; a
  // register or colour that reaches no shown pixel flags none.
  const Case cases[] = {
      {"13h: a byte of row 10", 0x13, [](auto& v) { v.WriteWindow(0xA0000 + 3210, 99); },
       Range(20, 21)},
      {"13h: bytes of rows 10 and 11 put straight into video memory", 0x13,
       [](auto& v) {
         pc::DirectVideoWriter writer(v.direct_window());
         writer.Put(3210, 99);
         writer.Put(3530, 99);
       },
       Range(20, 23)},
      {"13h: the same byte again, unchanged", 0x13,
       [](auto& v) { v.WriteWindow(0xA0000 + 3210, v.video_memory()[3210]); }, Range(20, 21)},
      {"13h: a colour only rows 0 and 1 show", 0x13,
       [](auto& v) {
         v.SetDac(1, {1, 2, 3});
       },
       Range(0, 3)},
      {"13h: a colour no line shows",
       0x13,
       [](auto& v) {
         // The pattern stops at 108, so no pixel has the value 250.
         v.SetDac(250, {1, 2, 3});
       },
       {}},
      {"13h: the split moves to scan line 300", 0x13,
       [](auto& v) {
         // 300 = 256 + 44. 1Fh in register 07h sets bit 4, the line compare's bit 8; 01h in
         // register 09h keeps bit 9 clear and the rows doubled.
         v.SetCrtc(0x18, 44);  // 300 = 12Ch: bit 8 from the overflow register
         v.SetCrtc(0x07, 0x1F);
         v.SetCrtc(0x09, 0x01);
       },
       Range(300, 399)},
      {"13h: a palette register, which 13h does not use",
       0x13,
       [](auto& v) { v.SetPaletteRegister(3, 9); },
       {}},
      {"12h: a byte of line 7 in plane 0",
       0x12,
       [](auto& v) {
         // Sequencer register 2 is the map mask; 1 lets writes reach plane 0 alone.
         v.Out(0x3C4, 2);
         v.Out(0x3C5, 1);
         v.WriteWindow(0xA0000 + 7 * 80 + 40, 0xFF);
       },
       {7}},
      {"06h: the first byte of the odd bank",
       0x06,
       [](auto& v) { v.WriteWindow(0xBA000, 0); },
       {1}},
      {"03h: a character on row 2", 0x03, [](auto& v) { v.WriteWindow(0xB8000 + 160 * 2, 'x'); },
       Range(32, 47)},
      {"03h: the blink phase turns with only row 5 blinking", 0x03, [](auto&) {}, Range(80, 95), 16,
       [](auto& v) {
         for (uint32_t cell = 0; cell < 2000; ++cell) v.WriteWindow(0xB8001 + 2 * cell, 0x07);
         v.WriteWindow(0xB8001 + 160 * 5, 0x87);
         v.SetCrtc(0x0A, 0x20);  // no cursor
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display& d = Start(c.mode);
    pc::VideoAdapter& video = d.video;
    pc::Frame& frame = d.frame;
    pc::FrameUpdater& updater = d.updater;
    const pc::DisplayModel& model = d.model;
    // The extra Update takes in the preparation, so that the last one flags only the change
    // itself.
    if (c.before) {
      c.before(video);
      updater.Update(video, 0, frame);
    }
    c.change(video);
    updater.Update(video, c.refresh, frame);
    EXPECT_EQ(FlaggedLines(frame), c.lines);
    ExpectSamePicture(frame, Reference(model, video, c.refresh));
  }
}

TEST_F(FrameUpdaterTest, RendersWholeWhatItCannotFollow) {
  Display& d = Start(0x13);
  pc::VideoAdapter& video = d.video;
  pc::Frame& frame = d.frame;
  pc::FrameUpdater& updater = d.updater;
  const pc::DisplayModel& model = d.model;
  video.SetMode(0x03);
  updater.Update(video, 1, frame);
  EXPECT_TRUE(frame.changed_lines.empty()) << "a mode set";
  ExpectSamePicture(frame, Reference(model, video, 1));

  // The updater can follow only the frame it updated last. A frame rendered elsewhere is drawn
  // whole, and afterwards the original frame has lost its place and is drawn whole too.
  pc::Frame other = Reference(model, video, 2);
  updater.Update(video, 2, other);
  EXPECT_TRUE(other.changed_lines.empty()) << "a frame rendered elsewhere";
  updater.Update(video, 3, frame);
  EXPECT_TRUE(frame.changed_lines.empty()) << "the first frame, after another was updated";
}

// Random changes of every kind in every mode: the frame always equals the whole picture,
// and every line that differs from the frame before is named.
TEST_F(FrameUpdaterTest, NeverMissesALineThatChanged) {
  for (uint8_t mode : {0x13, 0x12, 0x10, 0x06, 0x03, 0x07}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Display& d = Start(mode);
    pc::VideoAdapter& video = d.video;
    pc::Frame& frame = d.frame;
    pc::FrameUpdater& updater = d.updater;
    const pc::DisplayModel& model = d.model;
    // The seed is fixed for each mode, and the standard defines this generator's output, so a
    // failure comes back on the next run.
    std::mt19937 random(mode);
    auto pick = [&](uint32_t below) { return static_cast<uint32_t>(random() % below); };
    // Where the adapter offers no directly mapped bytes, the writes go to the window at A0000h.
    const uint32_t window =
        video.direct_window()->bytes ? video.direct_window()->linear_start : 0xA0000;
    pc::Frame before = frame;
    for (uint64_t refresh = 1; refresh <= 150; ++refresh) {
      // Zero to three changes; with none, only the refresh count moves, which tests blink and
      // cursor alone.
      for (int n = static_cast<int>(pick(4)); n > 0; --n) {
        switch (pick(6)) {
          case 0:
          case 1:
            video.WriteWindow(window + pick(0x8000), static_cast<uint8_t>(random()));
            break;
          case 2:
            video.SetDac(static_cast<int>(pick(256)), {static_cast<uint8_t>(pick(64)), 0, 0});
            break;
          case 3:
            // Start addresses 0, 20 and 40; in mode 13h that is 0, 80 or 160 bytes, less than a
            // row.
            video.SetCrtc(0x0D, static_cast<uint8_t>(pick(3) * 20));  // start address
            break;
          case 4:
            video.SetCrtc(0x18, static_cast<uint8_t>(pick(256)));  // line compare
            break;
          case 5:
            video.Out(0x3C4, 2);  // map mask, for the planar modes' writes
            video.Out(0x3C5, static_cast<uint8_t>(pick(16)));
            break;
        }
      }
      updater.Update(video, refresh, frame);
      const pc::Frame whole = Reference(model, video, refresh);
      // The wrapper ends the test when the helper fails, since the helper's own ASSERT cannot.
      ASSERT_NO_FATAL_FAILURE(ExpectSamePicture(frame, whole));
      if (!frame.changed_lines.empty()) {
        for (int line = 0; line < whole.scan_lines; ++line) {
          const auto now = whole.ScanLine(line), then = before.ScanLine(line);
          // A line also counts as changed when its pixels are the same but a colour it shows is
          // not.
          bool differs = !std::equal(now.begin(), now.end(), then.begin());
          for (uint8_t value : now)
            differs = differs || whole.colours[value] != before.colours[value];
          if (differs) {
            // Checked in one direction: a changed line must be flagged, while a flagged line may
            // look the same as before.
            ASSERT_TRUE(frame.changed_lines[line]) << "line " << line << " at " << refresh;
          }
        }
      }
      before = frame;
    }
  }
}

}  // namespace
