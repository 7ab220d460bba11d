#pragma once
// How a settings file lays out a format's fields: each field under a section, each section
// with a note for the reader. Both kinds of folder write and read their fields through here.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/folder_input.hpp"
#include "host/stop.hpp"
#include "tools/kit/field_settings.hpp"
#include "tools/kit/folder_files.hpp"
#include "tools/kit/kit_error.hpp"

namespace tools::kit {

template <typename F>
struct FieldSetting {
  const F* field;
  std::string_view section;
  SettingForm form = SettingForm::kNumbers;
};

struct SectionNote {
  std::string_view section, note;
};

// Each section with its note and its fields, in the order of `notes`; `after_section` may
// add settings of its own to the section just written.
template <typename F, typename View, typename AfterSection>
void WriteSections(TomlWriter& out, const View& view, std::span<const SectionNote> notes,
                   std::span<const FieldSetting<F>> fields, AfterSection&& after_section) {
  for (const SectionNote& note : notes) {
    out.Section(note.section);
    out.Comment(note.note);
    for (const FieldSetting<F>& setting : fields)
      if (setting.section == note.section)
        WriteFieldSetting(out, view, *setting.field, setting.form);
    after_section(note.section);
  }
}

template <typename F, typename View>
Result<void> ReadSections(SettingsFile& settings, View& view,
                          std::span<const FieldSetting<F>> fields) {
  for (const FieldSetting<F>& setting : fields)
    if (auto done = ReadFieldSetting(settings, setting.section, view, *setting.field, setting.form);
        !done)
      return BadData(done.error().message);
  return {};
}

// The section a field is written in, for messages that point at its line.
template <typename F>
std::string_view SectionOf(std::span<const FieldSetting<F>> fields, std::string_view name) {
  for (const FieldSetting<F>& setting : fields)
    if (setting.field->name == name) return setting.section;
  return {};
}

// Problems that would keep the program from showing the file as meant: the first refuses the
// pack, naming how many more there are, unless the caller allows it; then each is a warning.
Result<void> RefuseOrWarn(const std::vector<std::string>& problems, bool allow_broken,
                          std::vector<std::string>& warnings);
// Adds the problem of a load module that no DOS has the memory for (a picture too large for
// its coding, a long stack file): no player loads such a file.
void AddLoadProblem(std::span<const uint8_t> module, std::vector<std::string>& problems);

// A kept MZ header (its bytes as the file had them, the relocation table included) and the
// load module after it.
Result<std::vector<uint8_t>> KeptHeaderBefore(const host::InputFolder& folder,
                                              const std::string& header_name,
                                              std::span<const uint8_t> module);

// `name`'s bytes added to `bytes`, when a name is given.
Result<void> AppendPart(std::vector<uint8_t>& bytes, const host::InputFolder& folder,
                        const std::string& name);

// How both packers end, once every part is in the builder: every setting must have been read;
// the problems are refused, or warned of with --allow-broken; the file is the load module
// after a built header, or after the header file the folder keeps; the overlay follows.
struct PackEnd {
  std::span<const uint8_t> module;  // the load module as built
  // The problems with the file, as lines that point at what to edit (asked once the settings
  // were all read).
  std::function<std::vector<std::string>()> problems;
  std::string kept_header;                      // the header file's name, or "" to build one
  std::function<std::vector<uint8_t>()> build;  // the whole file with a built header
  std::string overlay;                          // the overlay file's name, or ""
};
Result<std::vector<uint8_t>> FinishPack(const LoadedSettings& loaded, const PackEnd& end,
                                        bool allow_broken, std::vector<std::string>& warnings);

}  // namespace tools::kit
