#pragma once
// How the window's keyboard becomes the PC's: SDL scancodes (physical key positions) map to
// PC keys, whose set-1 codes the PC receives. A few host keys stay with the window.

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <vector>

#include "platform/bios/keys.hpp"

namespace host {

// The PC key at an SDL key's position, or null for keys the PC keyboard lacks.
const pc::KeyInfo* PcKeyForScancode(SDL_Scancode scancode);

// What the window itself does for a key event.
enum class HostAction { kNone, kToggleFullscreen, kScreenshot };

struct KeyOutcome {
  HostAction action = HostAction::kNone;
  // A fresh press of a key that answers "press any key": neither a repeat, a release, a
  // host key, nor a shift or lock key alone.
  bool key_press = false;
};

// Turns key events into set-1 bytes: a press or repeat gives the make code, a release the
// break code (make | 80h); extended keys send E0h first. Alt+Enter and F12 are host keys:
// none of their Enter or F12 codes (press, repeats, release) reach the PC, while Alt does.
class KeyTranslator {
 public:
  KeyOutcome Translate(SDL_Scancode scancode, bool pressed, bool repeat, Uint16 modifiers,
                       std::vector<uint8_t>& out);

 private:
  bool enter_held_by_host_ = false;
  bool f12_held_by_host_ = false;
};

}  // namespace host
