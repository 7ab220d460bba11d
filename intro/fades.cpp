// Palette fades: step by step toward black or toward the picture palette, every step
// loaded whole into the DAC. Nothing waits between steps: a fade lasts as long as its DAC
// loads take. All arithmetic on palette bytes and step counts is 8-bit.

#include "intro/intro.hpp"

namespace intro {

namespace f = field;

namespace {
constexpr uint32_t kPaletteBytes = 768;
constexpr uint8_t kExitFadeSteps = 64;
constexpr pc::FarPtr kScreen{0xA000, 0x0000};

void LoadWorkPalette(Intro& intro) {
  intro.pc().LoadDacBlock(0, 256, intro.At(f::kWorkPalette));
}

// Runs `step` as often as `steps_field` says, counting it down to 0 after each step: a
// stored 0 thus gives 256 steps.
template <typename Step>
void RunSteps(Intro& intro, const Field& steps_field, Step step) {
  do {
    step(intro);
    intro.SetByte(steps_field, static_cast<uint8_t>(intro.Byte(steps_field) - 1));
  } while (intro.Byte(steps_field) != 0);
}
}  // namespace

void FadeOutStep(Intro& intro) {
  for (uint32_t i = 0; i < kPaletteBytes; ++i) {
    const uint8_t v = intro.Byte(f::kWorkPalette, i);
    if (v != 0) intro.SetByte(f::kWorkPalette, static_cast<uint8_t>(v - 1), i);
  }
  LoadWorkPalette(intro);
}

void FadeInStep(Intro& intro) {
  for (uint32_t i = 0; i < kPaletteBytes; ++i) {
    const uint8_t v = intro.Byte(f::kWorkPalette, i);
    if (v != intro.Byte(f::kTargetPalette, i))
      intro.SetByte(f::kWorkPalette, static_cast<uint8_t>(v + 1), i);
  }
  LoadWorkPalette(intro);
}

void FadeTextToBlack(Intro& intro) {
  intro.pc().ReadDacBlock(0, 256, intro.At(f::kWorkPalette));
  RunSteps(intro, f::kFadeOutSteps, FadeOutStep);
}

void FadeInPicture(Intro& intro) {
  for (uint32_t i = 0; i < kPaletteBytes; ++i) intro.SetByte(f::kWorkPalette, 0, i);
  intro.memory().Copy(intro.At(f::kPicturePalette), intro.At(f::kTargetPalette), kPaletteBytes);
  LoadWorkPalette(intro);
  intro.memory().Copy(intro.At(f::kPicturePixels), kScreen, 64000);
  RunSteps(intro, f::kFadeInSteps, FadeInStep);
}

void FadeOutToBlack(Intro& intro) {
  intro.pc().ReadDacBlock(0, 256, intro.At(f::kWorkPalette));
  intro.SetByte(f::kFadeOutSteps, kExitFadeSteps);
  RunSteps(intro, f::kFadeOutSteps, FadeOutStep);
}

}  // namespace intro
