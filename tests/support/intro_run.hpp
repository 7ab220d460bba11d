#pragma once
// Builds an intro with the builder, loads it into a fresh PC and runs it to its exit.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "formats/intro/intro_builder.hpp"
#include "intro/intro.hpp"
#include "intro/intro_loader.hpp"
#include "tests/support/recording_seam.hpp"

namespace testing_support {

struct IntroRun {
  RecordingSeam seam;
  std::unique_ptr<pc::Pc> machine;
  std::unique_ptr<intro::Intro> program;
  std::optional<int> exit_code;
  std::optional<int> stopped_code;

  explicit IntroRun(const formats::IntroBuilder& builder) {
    machine = std::make_unique<pc::Pc>(pc::Pc::Config{}, seam);
    program = std::make_unique<intro::Intro>(*machine);
    const auto loaded = intro::LoadIntro(*program, builder.Build());
    EXPECT_TRUE(loaded.has_value()) << loaded.error().message;
  }

  // Runs to the end (ProgramExit) or until the seam stops it.
  void Run() {
    try {
      intro::RunIntro(*program);
    } catch (const pc::ProgramExit& exit) {
      exit_code = exit.code;
    } catch (const pc::RunStopped& stop) {
      stopped_code = stop.exit_code;
    }
  }

  // Runs frames 0 to frames - 1 of the frame loop, then Esc. `look(k)` runs at frame k's
  // retrace wait: frame k has read the script and shifted the buffer, the screen holds what
  // frame k - 1 drew, and the DAC what frame k - 1 streamed and frame k's palette commands
  // wrote.
  void RunFrames(uint64_t frames, const std::function<void(uint64_t)>& look) {
    seam.on_retrace = [&](pc::PcAccess pc, uint64_t k) {
      if (k >= frames) return;
      look(k);
      if (k + 1 == frames) pc.PressScanCode(0x01);
    };
    Run();
    ASSERT_EQ(exit_code, 0);
    ASSERT_GE(seam.retrace_ns.size(), frames);
  }

  pc::Memory& memory() { return machine->memory(); }
};

// A builder whose effects are plain (entry 1, exit 1) and whose picture and palette carry
// distinct values, so that copies show where they went.
inline formats::IntroBuilder PlainIntro() {
  formats::IntroBuilder builder;
  builder.SetByte(intro::field::kEntryEffect, 1);
  builder.SetByte(intro::field::kExitEffect, 1);
  auto palette = builder.Bytes(intro::field::kPicturePalette);
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = static_cast<uint8_t>((i * 7 + 1) % 64);
  auto pixels = builder.Bytes(intro::field::kPicturePixels);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 251 + 1);
  return builder;
}

}  // namespace testing_support
