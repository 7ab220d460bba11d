#pragma once
// Every refresh as its own indexed PNG: DIR/000000.png, DIR/000001.png, ... named by the
// frame's refresh index. Each file keeps the size of the mode it shows (scaled as asked).

#include <filesystem>
#include <string>

#include "host/frame_consumer.hpp"
#include "host/output/output_image.hpp"

namespace host {

class PngSequenceRecorder : public FrameConsumer {
 public:
  // Creates `directory` (and its parents) when missing. Throws OutputError when it cannot.
  PngSequenceRecorder(std::filesystem::path directory, OutputScale scale);

  // Both throw OutputError naming the file when it cannot be written.
  void Consume(const pc::Frame& frame) override;
  // The final frame goes under its own refresh index, like any other.
  void Finish(const pc::Frame& final_frame) override;
  // Every refresh is already a complete file: nothing is left to do.
  void FinishStopped() override {}

  // DIR/NNNNNN.png for a refresh index (more digits past 999999).
  std::filesystem::path PathFor(uint64_t refresh_index) const;
  // A name PathFor gives: six digits and ".png".
  static bool IsFrameName(const std::string& name);

 private:
  void Write(const pc::Frame& frame);

  std::filesystem::path directory_;
  OutputScale scale_;
};

}  // namespace host
