#pragma once
// Builds a showpic file with the builder, loads it into a fresh PC with a command tail and
// runs parts of the viewer on it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>

#include "formats/showpic/showpic_builder.hpp"
#include "showpic/viewer.hpp"
#include "showpic/viewer_loader.hpp"
#include "tests/support/recording_seam.hpp"

namespace testing_support {

struct ViewerRun {
  RecordingSeam seam;
  std::unique_ptr<pc::Pc> machine;
  std::unique_ptr<showpic::Viewer> viewer;
  std::optional<int> exit_code;

  ViewerRun(std::string_view tail, std::string_view machine_name = "vga",
            const formats::ShowpicBuilder& builder = formats::ShowpicBuilder()) {
    pc::Pc::Config config;
    config.machine = pc::FindMachineProfile(machine_name);
    machine = std::make_unique<pc::Pc>(config, seam);
    viewer = std::make_unique<showpic::Viewer>(*machine);
    EXPECT_TRUE(showpic::LoadViewer(*viewer, builder.Build(), tail).has_value());
  }

  // Runs `step`, catching the program's exit.
  template <typename Step>
  void Catching(Step step) {
    try {
      step();
    } catch (const pc::ProgramExit& exit) {
      exit_code = exit.code;
    }
  }

  const std::vector<uint8_t>& video_memory() const { return machine->video().video_memory(); }
};

}  // namespace testing_support
