/*
 * Maps the names in [sources] and [executable] to the string members of IntroFiles and back. Two
 * tables of member pointers drive both Write and Read, so a row added to one of them is handled in
 * both directions without further code. Sources start with default file names, while an empty name
 * in [executable] stands for the part a new file has.
 */
#include "tools/kit/intro_files.hpp"

#include <array>

#include "tools/kit/folder_files.hpp"

namespace tools::kit {

namespace {

// Ties a key to its member; as_new is the word in intro.toml for an empty member.
struct PartName {
  std::string IntroFiles::*member;
  std::string_view key;
  std::string_view as_new;  // the word for "as a new file has it"
  std::string_view note;
  std::string_view earlier_word = {};  // what folders of earlier versions say for as_new
};
const std::array kParts = {
    PartName{&IntroFiles::header, "header", "standard", "the MZ header; or a file with its bytes"},
    PartName{&IntroFiles::code, "code", "player",
             "our intro player, which runs the intro under DOS; or a file", "stub"},
    PartName{&IntroFiles::stack, "stack", "zero",
             "the 520 bytes after the picture; or a file with what follows it"},
    PartName{&IntroFiles::overlay, "overlay", "none", "bytes after the program; or a file"},
};

struct SourceName {
  std::string IntroFiles::*member;
  std::string_view key, note;
};
const std::array kSources = {
    SourceName{&IntroFiles::picture, "picture",
               "320x200 PNG: indexed, or quantised (see [picture])"},
    SourceName{&IntroFiles::font, "font", "the glyph sheet, a PNG 320 wide; or a .ttf/.otf font"},
    SourceName{&IntroFiles::script, "script", "the scroll text with its commands"},
    SourceName{&IntroFiles::end_screen, "endScreen", "ANSI art, or UTF-8 text (.txt)"},
};

}  // namespace

void IntroFiles::Write(TomlWriter& out) const {
  out.Section("sources");
  // palette_in_settings has no key here: UnpackIntro sets it and writes the palette's section
  // itself.
  for (const SourceName& source : kSources) out.Text(source.key, this->*source.member, source.note);
  out.Section("executable");
  for (const PartName& part : kParts) {
    const std::string& name = this->*part.member;
    // Read turns this word back into an empty name, so the two must use the same table.
    out.Text(part.key, name.empty() ? std::string(part.as_new) : name, part.note);
  }
}

Result<IntroFiles> IntroFiles::Read(SettingsFile& settings) {
  IntroFiles files;
  for (const SourceName& source : kSources) {
    auto name = settings.Text("sources", source.key);
    if (!name) return BadData(name.error().message);
    // A missing key keeps the default name, which then passes the same check as a given one.
    if (*name) files.*source.member = **name;
    if (auto inside = CheckFileName(settings.Where("sources", source.key), files.*source.member);
        !inside)
      return tl::unexpected(inside.error());
  }
  for (const PartName& part : kParts) {
    auto name = settings.Text("executable", part.key);
    if (!name) return BadData(name.error().message);
    // The member stays empty for these words, so a file called exactly `player` or `stub` cannot
    // be named as the code.
    if (!*name || **name == part.as_new || **name == part.earlier_word) continue;
    files.*part.member = **name;
    if (auto inside = CheckFileName(settings.Where("executable", part.key), **name); !inside)
      return tl::unexpected(inside.error());
  }
  return files;
}

}  // namespace tools::kit
