#pragma once
// The names every host gives the two programs and their built-in files: they start each
// message ("intro: built-in intro: ..."), in a terminal as in the web player.

namespace host {

inline constexpr const char* kIntroProgram = "intro";
inline constexpr const char* kShowpicProgram = "showpic";
inline constexpr const char* kBuiltInIntroLabel = "built-in intro";
inline constexpr const char* kBuiltInPictureLabel = "built-in picture";

}  // namespace host
