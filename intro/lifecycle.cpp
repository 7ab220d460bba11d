// The intro from start to exit, the effect dispatchers and the plain picture effects.

#include <algorithm>

#include "formats/intro/effects.hpp"
#include "intro/intro.hpp"

namespace intro {

namespace {
constexpr uint8_t kPictureMode = 0x13;
constexpr uint8_t kTextMode = 0x03;
constexpr pc::FarPtr kScreen{0xA000, 0x0000};
constexpr pc::FarPtr kTextScreen{0xB800, 0x0000};
constexpr uint32_t kScreenBytes = 64000;
constexpr uint16_t kTextScreenBytes = 4000;
}  // namespace

void RunIntro(Intro& intro) {
  pc::Pc& pc = intro.pc();
  RunPreEffect(intro);
  pc.SetVideoMode(kPictureMode);
  InstallKeyboardFilter(intro);
  intro.memory().Copy(intro.At(field::kPicturePalette), intro.At(field::kCurrentPalette), 768);
  RunEntryEffect(intro);
  intro.SetByte(field::kPixelCount, static_cast<uint8_t>(intro.Word(field::kGlyphWidth)));

  do {
    ScrollerFrame(intro);
    CycleColours(intro);
  } while (!pc.KeyReady());

  pc.ReadKey();
  RemoveKeyboardFilter(intro);
  RunExitEffect(intro);
  pc.SetVideoMode(kTextMode);

  // A count above a whole screen would run on past the visible page and, in the end, past
  // the text window; the screen shows the same with the count held at one screen.
  uint16_t count = intro.Word(field::kEndScreenBytes);
  if (count > kTextScreenBytes) {
    pc.Warn("end-screen-bytes", "endScreenBytes is " + std::to_string(count) +
                                    ", above the 4000 bytes of a text screen; copied 4000");
    count = kTextScreenBytes;
  }
  intro.memory().Copy(intro.At(field::kEndScreen), kTextScreen, count);

  // The text ends at its first "$"; one without any stops at the end of its 50 bytes.
  pc.PrintText(intro.At(field::kExitText), field::kExitText.size_bytes());
  pc.ExitProgram(0);
}

// Each dispatcher tests its values in increasing order; a value that matches none runs
// nothing.
void RunPreEffect(Intro& intro) {
  const uint8_t selector = intro.Byte(field::kPreEffect);
  if (selector == kPreEffectNone) return;
  if (selector == kPreEffectFadeText) FadeTextToBlack(intro);
}

void RunEntryEffect(Intro& intro) {
  const uint8_t selector = intro.Byte(field::kEntryEffect);
  if (selector == kEntryAtOnce) {
    ShowPicture(intro);
  } else if (selector == kEntryFadeIn) {
    FadeInPicture(intro);
  } else if (selector == kEntryTiles) {
    RevealByTiles(intro);
  } else if (selector == kEntrySlideUp) {
    SlidePictureUp(intro);
  }
}

void RunExitEffect(Intro& intro) {
  const uint8_t selector = intro.Byte(field::kExitEffect);
  if (selector == kExitNone) return;
  if (selector == kExitFadeOut) {
    FadeOutToBlack(intro);
  } else if (selector == kExitTiles) {
    EraseByTiles(intro);
  } else if (selector == kExitSlideDown) {
    SlidePictureDown(intro);
  }
}

void LoadPicturePalette(Intro& intro) {
  intro.pc().LoadDacBlock(0, 256, intro.At(field::kPicturePalette));
}

void ShowPicture(Intro& intro) {
  LoadPicturePalette(intro);
  intro.memory().Copy(intro.At(field::kPicturePixels), kScreen, kScreenBytes);
}

void CopyPictureAtRetrace(Intro& intro) {
  intro.pc().WaitRetraceStart();
  intro.memory().Copy(intro.At(field::kPicturePixels), kScreen, kScreenBytes);
}

}  // namespace intro
