/*
 * Checks how segment:offset addresses reach bytes: offsets wrap within 64K, linear addresses wrap
 * at one megabyte, and far pointers are stored as two little-endian words. Tests write through one
 * access size and read through another, so a wrong byte order or a carry into the next segment
 * shows. The last test attaches a video adapter, after which its current mode decides what the
 * video window returns.
 */
#include "platform/memory.hpp"

#include <gtest/gtest.h>

#include "platform/video/video_adapter.hpp"

namespace {

TEST(Memory, WordAtTheEndOfASegmentWrapsToItsStart) {
  pc::Memory memory;
  memory.Write8({0x2000, 0x0000}, 0x34);
  memory.Write8({0x2000, 0xFFFF}, 0x12);
  memory.Write8({0x3000, 0x0000}, 0x99);  // the byte after 2000:FFFF in linear memory
  // The low byte comes from offset FFFFh and the high byte from offset 0, giving 3412h; a linear
  // read would give 9912h.
  EXPECT_EQ(memory.Read16({0x2000, 0xFFFF}), 0x3412);

  memory.Write16({0x2000, 0xFFFF}, 0xBEEF);
  EXPECT_EQ(memory.Read8({0x2000, 0x0000}), 0xBE);
  EXPECT_EQ(memory.Read8({0x3000, 0x0000}), 0x99);
}

TEST(Memory, AddressesWrapAtOneMegabyte) {
  pc::Memory memory;
  memory.Write8({0xFFFF, 0x0010}, 0x5A);
  EXPECT_EQ(memory.Read8({0x0000, 0x0000}), 0x5A);
  // FFFF0h + FFFFh is 10FFEFh, and keeping 20 bits leaves 0FFEFh.
  EXPECT_EQ(pc::LinearAddress({0xFFFF, 0xFFFF}), 0x0FFEFu);
}

TEST(Memory, FarPointersAreOffsetThenSegment) {
  pc::Memory memory;
  memory.WriteFarPtr({0, 0x24}, {0xF000, 0xE987});
  EXPECT_EQ(memory.Read16({0, 0x24}), 0xE987);
  EXPECT_EQ(memory.Read16({0, 0x26}), 0xF000);
  EXPECT_EQ(memory.ReadFarPtr({0, 0x24}), (pc::FarPtr{0xF000, 0xE987}));
}

TEST(Memory, CopyWrapsEachPointerWithinItsSegment) {
  pc::Memory memory;
  memory.Write8({0x1000, 0xFFFF}, 1);
  memory.Write8({0x1000, 0x0000}, 2);
  memory.Copy({0x1000, 0xFFFF}, {0x5000, 0xFFFF}, 2);
  EXPECT_EQ(memory.Read8({0x5000, 0xFFFF}), 1);
  EXPECT_EQ(memory.Read8({0x5000, 0x0000}), 2);
}

// The video window belongs to the adapter: what an access reaches depends on the mode.
TEST(Memory, VideoWindowFollowsTheMode) {
  pc::Memory memory;
  pc::VideoAdapter video;
  memory.AttachVideo(&video);

  ASSERT_TRUE(video.SetMode(0x13));
  memory.Write8({0xA000, 0xFFFF}, 0x77);
  EXPECT_EQ(video.video_memory()[0xFFFF], 0x77);
  EXPECT_EQ(memory.Read8({0xB800, 0x0000}), 0xFF) << "no text memory in mode 13h";

  ASSERT_TRUE(video.SetMode(0x03));
  EXPECT_EQ(memory.Read8({0xB800, 0x0000}), ' ');
  EXPECT_EQ(memory.Read8({0xB800, 0x0001}), 0x07);
  EXPECT_EQ(memory.Read8({0xA000, 0x0000}), 0xFF) << "no graphics memory in text mode";
  memory.Write8({0x9000, 0xFFFF}, 0x42);  // conventional memory below the window is RAM
  EXPECT_EQ(memory.Read8({0x9000, 0xFFFF}), 0x42);
}

}  // namespace
