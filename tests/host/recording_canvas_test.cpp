// The one canvas of a recording: where each mode lands, and which rows a frame changed.

#include "host/record/recording_canvas.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/video/frame_updater.hpp"

namespace {

using host::CanvasShape;
using host::RecordingCanvas;

std::set<int> ChangedRows(const RecordingCanvas& canvas) {
  std::set<int> rows;
  for (int y = 0; y < canvas.height(); ++y)
    if (canvas.changed_rows()[static_cast<std::size_t>(y)]) rows.insert(y);
  return rows;
}

// Both ends are included: Rows(24, 26) holds three rows.
std::set<int> Rows(int first, int last) {
  std::set<int> rows;
  for (int y = first; y <= last; ++y) rows.insert(y);
  return rows;
}

TEST(RecordingCanvas, ModesLandByWholeFactorsOrFillTheFourThreeCanvas) {
  pc::VideoAdapter video;
  ASSERT_TRUE(video.SetMode(0x13));
  // Each pixel holds its column number modulo 256, so a value read from the canvas tells which
  // column landed there.
  for (uint32_t i = 0; i < 64000; ++i)
    video.WriteWindow(0xA0000 + i, static_cast<uint8_t>(i % 320));
  pc::Frame frame;
  pc::DisplayModel(nullptr).Render(video, 0, frame);

  // Doubled, the mode takes 640 of the 720 columns and all 400 rows. The 80 left over are split
  // into 40 on each side, so the picture covers columns 40 to 679, and its second pixel begins at
  // column 42.
  RecordingCanvas native({720, 400}, CanvasShape::kNative);
  ASSERT_TRUE(native.Draw(frame));
  EXPECT_TRUE(native.shows_border());
  EXPECT_EQ(native.Row(0)[39], RecordingCanvas::kBorder);
  EXPECT_EQ(native.Row(0)[40], 0) << "mode 13h at x2, centred";
  EXPECT_EQ(native.Row(399)[41], 0);
  EXPECT_EQ(native.Row(399)[42], 1);
  EXPECT_EQ(native.Row(0)[680], RecordingCanvas::kBorder);

  RecordingCanvas four_three({640, 480}, CanvasShape::kFourThree);
  ASSERT_TRUE(four_three.Draw(frame));
  EXPECT_FALSE(four_three.shows_border());
  EXPECT_EQ(four_three.Row(479)[639], 319 % 256) << "the last column of the last row";
  EXPECT_EQ(four_three.colours()[RecordingCanvas::kBorder], 0u);

  // Nothing was ever rendered into this frame, and Draw has to report that.
  pc::Frame broken;
  EXPECT_FALSE(four_three.Draw(broken));
}

TEST(RecordingCanvas, RedrawsTheRowsOfTheScanLinesUpdatesName) {
  pc::VideoAdapter video;
  ASSERT_TRUE(video.SetMode(0x13));
  pc::DisplayModel model(nullptr);
  pc::FrameUpdater updater(model);
  pc::Frame frame;
  RecordingCanvas canvas({640, 480}, CanvasShape::kFourThree);  // 1.2 rows a scan line

  updater.Update(video, 0, frame);
  canvas.Draw(frame);
  EXPECT_EQ(ChangedRows(canvas), Rows(0, 479)) << "the first frame";

  updater.Update(video, 1, frame);
  canvas.Draw(frame);
  EXPECT_EQ(ChangedRows(canvas), std::set<int>{}) << "nothing changed";

  video.WriteWindow(0xA0000 + 320 * 10, 7);  // scan lines 20 and 21: rows 24 to 26
  updater.Update(video, 2, frame);
  canvas.Skip(frame);
  video.WriteWindow(0xA0000 + 320 * 100, 7);  // scan lines 200 and 201: rows 240 to 242
  updater.Update(video, 3, frame);
  canvas.Draw(frame);
  std::set<int> both = Rows(24, 26);
  both.merge(Rows(240, 242));
  EXPECT_EQ(ChangedRows(canvas), both) << "a skipped frame's change comes with the next";
  // The skipped frame's pixel must be on the canvas too, not only its row among the changed ones.
  EXPECT_EQ(canvas.Row(25)[0], 7);
  EXPECT_EQ(canvas.Row(241)[0], 7);

  pc::Frame whole;
  // Rendered without the updater, the frame makes all rows count as changed, though the video
  // memory is the same as before.
  model.Render(video, 4, whole);
  canvas.Draw(whole);
  EXPECT_EQ(ChangedRows(canvas), Rows(0, 479)) << "a frame rendered whole";
}

}  // namespace
