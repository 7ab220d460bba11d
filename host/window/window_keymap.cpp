/*
 * Turns SDL key events into the bytes a PC keyboard would send. A table pairs key positions with
 * PC key names; the compiler checks the names and turns the table into an array indexed by
 * scancode, so a lookup at run time is one bounds check and one read. Translate deals with F12 and
 * Alt+Enter first and passes what is left through that array to the caller's byte list. Its two
 * held flags carry over from one event to the next, so events must reach the same translator in
 * the order they happened.
 */
#include "host/window/window_keymap.hpp"

#include <array>
#include <string_view>

namespace host {
namespace {

// One position and the name of its PC key. Two positions may share a name, as both backslash
// positions do, but a scancode listed twice would keep only its later entry in the lookup.
struct Binding {
  SDL_Scancode scancode;
  std::string_view pc_name;
};

// Every PC key by the SDL position it sits at on a US keyboard.
constexpr std::array kBindings = {
    Binding{SDL_SCANCODE_ESCAPE, "esc"},
    Binding{SDL_SCANCODE_1, "1"},
    Binding{SDL_SCANCODE_2, "2"},
    Binding{SDL_SCANCODE_3, "3"},
    Binding{SDL_SCANCODE_4, "4"},
    Binding{SDL_SCANCODE_5, "5"},
    Binding{SDL_SCANCODE_6, "6"},
    Binding{SDL_SCANCODE_7, "7"},
    Binding{SDL_SCANCODE_8, "8"},
    Binding{SDL_SCANCODE_9, "9"},
    Binding{SDL_SCANCODE_0, "0"},
    Binding{SDL_SCANCODE_MINUS, "minus"},
    Binding{SDL_SCANCODE_EQUALS, "equals"},
    Binding{SDL_SCANCODE_BACKSPACE, "backspace"},
    Binding{SDL_SCANCODE_TAB, "tab"},
    Binding{SDL_SCANCODE_Q, "q"},
    Binding{SDL_SCANCODE_W, "w"},
    Binding{SDL_SCANCODE_E, "e"},
    Binding{SDL_SCANCODE_R, "r"},
    Binding{SDL_SCANCODE_T, "t"},
    Binding{SDL_SCANCODE_Y, "y"},
    Binding{SDL_SCANCODE_U, "u"},
    Binding{SDL_SCANCODE_I, "i"},
    Binding{SDL_SCANCODE_O, "o"},
    Binding{SDL_SCANCODE_P, "p"},
    Binding{SDL_SCANCODE_LEFTBRACKET, "left-bracket"},
    Binding{SDL_SCANCODE_RIGHTBRACKET, "right-bracket"},
    Binding{SDL_SCANCODE_RETURN, "enter"},
    Binding{SDL_SCANCODE_LCTRL, "ctrl"},
    Binding{SDL_SCANCODE_A, "a"},
    Binding{SDL_SCANCODE_S, "s"},
    Binding{SDL_SCANCODE_D, "d"},
    Binding{SDL_SCANCODE_F, "f"},
    Binding{SDL_SCANCODE_G, "g"},
    Binding{SDL_SCANCODE_H, "h"},
    Binding{SDL_SCANCODE_J, "j"},
    Binding{SDL_SCANCODE_K, "k"},
    Binding{SDL_SCANCODE_L, "l"},
    Binding{SDL_SCANCODE_SEMICOLON, "semicolon"},
    Binding{SDL_SCANCODE_APOSTROPHE, "quote"},
    Binding{SDL_SCANCODE_GRAVE, "backquote"},
    Binding{SDL_SCANCODE_LSHIFT, "left-shift"},
    Binding{SDL_SCANCODE_BACKSLASH, "backslash"},
    Binding{SDL_SCANCODE_NONUSHASH, "backslash"},
    Binding{SDL_SCANCODE_Z, "z"},
    Binding{SDL_SCANCODE_X, "x"},
    Binding{SDL_SCANCODE_C, "c"},
    Binding{SDL_SCANCODE_V, "v"},
    Binding{SDL_SCANCODE_B, "b"},
    Binding{SDL_SCANCODE_N, "n"},
    Binding{SDL_SCANCODE_M, "m"},
    Binding{SDL_SCANCODE_COMMA, "comma"},
    Binding{SDL_SCANCODE_PERIOD, "period"},
    Binding{SDL_SCANCODE_SLASH, "slash"},
    Binding{SDL_SCANCODE_RSHIFT, "right-shift"},
    Binding{SDL_SCANCODE_KP_MULTIPLY, "kp-multiply"},
    Binding{SDL_SCANCODE_LALT, "alt"},
    Binding{SDL_SCANCODE_SPACE, "space"},
    Binding{SDL_SCANCODE_CAPSLOCK, "caps-lock"},
    Binding{SDL_SCANCODE_F1, "f1"},
    Binding{SDL_SCANCODE_F2, "f2"},
    Binding{SDL_SCANCODE_F3, "f3"},
    Binding{SDL_SCANCODE_F4, "f4"},
    Binding{SDL_SCANCODE_F5, "f5"},
    Binding{SDL_SCANCODE_F6, "f6"},
    Binding{SDL_SCANCODE_F7, "f7"},
    Binding{SDL_SCANCODE_F8, "f8"},
    Binding{SDL_SCANCODE_F9, "f9"},
    Binding{SDL_SCANCODE_F10, "f10"},
    Binding{SDL_SCANCODE_NUMLOCKCLEAR, "num-lock"},
    Binding{SDL_SCANCODE_SCROLLLOCK, "scroll-lock"},
    Binding{SDL_SCANCODE_KP_7, "kp-7"},
    Binding{SDL_SCANCODE_KP_8, "kp-8"},
    Binding{SDL_SCANCODE_KP_9, "kp-9"},
    Binding{SDL_SCANCODE_KP_MINUS, "kp-minus"},
    Binding{SDL_SCANCODE_KP_4, "kp-4"},
    Binding{SDL_SCANCODE_KP_5, "kp-5"},
    Binding{SDL_SCANCODE_KP_6, "kp-6"},
    Binding{SDL_SCANCODE_KP_PLUS, "kp-plus"},
    Binding{SDL_SCANCODE_KP_1, "kp-1"},
    Binding{SDL_SCANCODE_KP_2, "kp-2"},
    Binding{SDL_SCANCODE_KP_3, "kp-3"},
    Binding{SDL_SCANCODE_KP_0, "kp-0"},
    Binding{SDL_SCANCODE_KP_PERIOD, "kp-period"},
    Binding{SDL_SCANCODE_F11, "f11"},
    Binding{SDL_SCANCODE_F12, "f12"},
    Binding{SDL_SCANCODE_KP_ENTER, "kp-enter"},
    Binding{SDL_SCANCODE_RCTRL, "right-ctrl"},
    Binding{SDL_SCANCODE_KP_DIVIDE, "kp-divide"},
    Binding{SDL_SCANCODE_RALT, "right-alt"},
    Binding{SDL_SCANCODE_HOME, "home"},
    Binding{SDL_SCANCODE_UP, "up"},
    Binding{SDL_SCANCODE_PAGEUP, "page-up"},
    Binding{SDL_SCANCODE_LEFT, "left"},
    Binding{SDL_SCANCODE_RIGHT, "right"},
    Binding{SDL_SCANCODE_END, "end"},
    Binding{SDL_SCANCODE_DOWN, "down"},
    Binding{SDL_SCANCODE_PAGEDOWN, "page-down"},
    Binding{SDL_SCANCODE_INSERT, "insert"},
    Binding{SDL_SCANCODE_DELETE, "delete"},
};

// Evaluated by the static_assert below, so a name the PC key table does not know stops the build.
constexpr bool EveryBindingNamesAPcKey() {
  for (const auto& binding : kBindings)
    if (!pc::IsKeyName(binding.pc_name)) return false;
  return true;
}
static_assert(EveryBindingNamesAPcKey());

using Lookup = std::array<const pc::KeyInfo*, SDL_NUM_SCANCODES>;

// Slots without a binding stay null from the value initialisation, which is how a key the PC lacks
// is recognised later.
constexpr Lookup MakeLookup() {
  Lookup lookup{};
  for (const auto& binding : kBindings)
    lookup[binding.scancode] = pc::FindKeyByName(binding.pc_name);
  return lookup;
}

constexpr Lookup kLookup = MakeLookup();

// Compares by name, and the static_assert does not cover this list: a misspelt entry here would
// silently never match.
bool IsShiftOrLock(const pc::KeyInfo& key) {
  static constexpr std::array<std::string_view, 9> kNames = {
      "ctrl",        "right-ctrl", "alt",      "right-alt",  "left-shift",
      "right-shift", "caps-lock",  "num-lock", "scroll-lock"};
  for (const auto name : kNames)
    if (key.name == name) return true;
  return false;
}

// The prefix must come before the code it belongs to. Escape (make 01h) gives 01h when pressed and
// 81h when released; right Ctrl gives E0h 1Dh and E0h 9Dh.
void AppendCodes(const pc::KeyInfo& key, bool pressed, std::vector<uint8_t>& out) {
  if (key.extended) out.push_back(pc::kExtendedPrefix);
  out.push_back(pressed ? key.make_code : static_cast<uint8_t>(key.make_code | pc::kBreakBit));
}

}  // namespace

const pc::KeyInfo* PcKeyForScancode(SDL_Scancode scancode) {
  // The scancode comes from outside and indexes the array directly, so values beyond either end
  // are turned away first.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return nullptr;
  return kLookup[scancode];
}

// Appends to `out` without clearing it, so codes of several events can gather there in order.
KeyOutcome KeyTranslator::Translate(SDL_Scancode scancode, bool pressed, bool repeat,
                                    Uint16 modifiers, std::vector<uint8_t>& out) {
  KeyOutcome outcome;
  // A host key keeps its press, repeats and release to itself.
  if (scancode == SDL_SCANCODE_F12) {
    // The held flag also stops a second press that arrives without a release between and is not
    // marked as a repeat.
    if (pressed && !repeat && !f12_held_by_host_) outcome.action = HostAction::kScreenshot;
    f12_held_by_host_ = pressed;
    return outcome;
  }
  if (scancode == SDL_SCANCODE_RETURN) {
    // Alt counts only at the fresh press. If Enter went down alone and Alt joins later, the
    // repeats and the release still go to the PC.
    if (pressed && !repeat && (modifiers & KMOD_ALT) != 0) {
      enter_held_by_host_ = true;
      outcome.action = HostAction::kToggleFullscreen;
      return outcome;
    }
    // Goes by the flag, not by Alt: when Alt is let go before Enter, the PC still gets no Enter
    // release for a press it never saw.
    if (enter_held_by_host_) {
      if (!pressed) enter_held_by_host_ = false;
      return outcome;
    }
  }

  const pc::KeyInfo* key = PcKeyForScancode(scancode);
  if (key == nullptr) return outcome;
  AppendCodes(*key, pressed, out);
  // Repeats and shift or lock keys have already sent their codes by now; they just do not count as
  // an answer to "press any key".
  outcome.key_press = pressed && !repeat && !IsShiftOrLock(*key);
  return outcome;
}

}  // namespace host
