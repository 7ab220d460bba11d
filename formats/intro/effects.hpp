#pragma once
// The effect selectors of an intro's data image (preEffect, entryEffect, exitEffect), defined
// once: the values the engine dispatches on, and the words help, the manual page and the kit's
// notes give them. A value that is none of these runs no effect.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace intro {

inline constexpr uint8_t kPreEffectNone = 1, kPreEffectFadeText = 2;
inline constexpr uint8_t kEntryAtOnce = 1, kEntryFadeIn = 2, kEntryTiles = 3, kEntrySlideUp = 4;
inline constexpr uint8_t kExitNone = 1, kExitFadeOut = 2, kExitTiles = 3, kExitSlideDown = 4;

struct EffectChoice {
  uint8_t selector;
  std::string_view words;
};

inline constexpr std::array<EffectChoice, 2> kPreEffects = {{
    {kPreEffectNone, "none"},
    {kPreEffectFadeText, "fade the text screen"},
}};
inline constexpr std::array<EffectChoice, 4> kEntryEffects = {{
    {kEntryAtOnce, "at once"},
    {kEntryFadeIn, "fade in"},
    {kEntryTiles, "tiles"},
    {kEntrySlideUp, "slide up"},
}};
inline constexpr std::array<EffectChoice, 4> kExitEffects = {{
    {kExitNone, "none"},
    {kExitFadeOut, "fade out"},
    {kExitTiles, "tiles"},
    {kExitSlideDown, "slide down"},
}};

// "1 at once, 2 fade in, 3 tiles, 4 slide up".
inline std::string EffectList(std::span<const EffectChoice> choices) {
  std::string out;
  for (const EffectChoice& choice : choices)
    out += (out.empty() ? "" : ", ") + std::to_string(choice.selector) + " " +
           std::string(choice.words);
  return out;
}

}  // namespace intro
