/*
 * Takes an intro executable apart into a folder and builds one from such a folder. Unpacking keeps
 * the code, tail and header as files where they differ from what IntroBuilder makes by itself,
 * then writes the data as pictures, text and settings and commits last. Packing starts from the
 * builder's standard module, lays the kept parts and the settings over it, and then reads the
 * source files in a fixed order, because picture and font depend on each other. kFieldSettings
 * joins the two directions: it gives the section a field is written to, read from and reported
 * under.
 */
#include "tools/kit/intro_folder.hpp"

#include <algorithm>
#include <array>

#include "formats/intro/effects.hpp"
#include "formats/intro/image_validator.hpp"
#include "formats/intro/intro_builder.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/intro/script_text.hpp"
#include "platform/dos/mz_executable.hpp"
#include "tools/kit/folder_files.hpp"
#include "tools/kit/folder_writer.hpp"
#include "tools/kit/intro_end_screen.hpp"
#include "tools/kit/intro_files.hpp"
#include "tools/kit/intro_font.hpp"
#include "tools/kit/intro_picture.hpp"
#include "tools/kit/missing_glyphs.hpp"
#include "tools/kit/png_file.hpp"
#include "tools/kit/settings_layout.hpp"

namespace tools::kit {

namespace fs = std::filesystem;
namespace f = intro::field;

namespace {

constexpr Failure kBadData = Failure::kBadData;

// Where each field of the data image goes in intro.toml. The script, the end screen and the
// picture have files of their own.
using Setting = FieldSetting<intro::Field>;
// A field without a row here needs code of its own, as the picture palette has, and PlaceOf can
// then name just the settings file for a problem in it. The `running` and `reserved` rows are
// there so that unpacking and packing again returns those bytes too.
const std::array kFieldSettings = {
    Setting{&f::kPreEffect, "effects"},
    Setting{&f::kEntryEffect, "effects"},
    Setting{&f::kExitEffect, "effects"},
    Setting{&f::kFadeInSteps, "effects"},
    Setting{&f::kFadeOutSteps, "effects"},
    Setting{&f::kEntrySlideSpeed, "effects"},
    Setting{&f::kExitSlideSpeed, "effects"},
    Setting{&f::kEntryTileOrder, "effects"},
    Setting{&f::kExitTileOrder, "effects"},
    Setting{&f::kScrollRows, "scroller"},
    Setting{&f::kGlyphWidth, "scroller"},
    Setting{&f::kScrollColumns, "scroller"},
    Setting{&f::kScrollSpeed, "scroller"},
    Setting{&f::kRowSteps, "scroller"},
    Setting{&f::kColumnOffsets, "scroller"},
    Setting{&f::kGlyphOffsets, "scroller"},
    Setting{&f::kLastRange, "colourRanges"},
    Setting{&f::kRangeDacStart, "colourRanges"},
    Setting{&f::kRangeStart3, "colourRanges"},
    Setting{&f::kRangeEnd3, "colourRanges"},
    Setting{&f::kRangeBytes, "colourRanges"},
    Setting{&f::kRangeDelay, "colourRanges"},
    Setting{&f::kBanner, "texts", SettingForm::kText},
    Setting{&f::kExitText, "texts", SettingForm::kText},
    Setting{&f::kEndScreenBytes, "texts"},
    Setting{&f::kScriptPos, "running"},
    Setting{&f::kPixelCount, "running"},
    Setting{&f::kWorkPalette, "running"},
    Setting{&f::kTargetPalette, "running"},
    Setting{&f::kCurrentPalette, "running"},
    Setting{&f::kTileCounter, "running"},
    Setting{&f::kTileMode, "running"},
    Setting{&f::kScrollBuffer, "running"},
    Setting{&f::kRangeCountdown, "running"},
    Setting{&f::kCopyStart3, "running"},
    Setting{&f::kCopyEnd3, "running"},
    Setting{&f::kCopyDest3, "running"},
    Setting{&f::kCopyBytes, "running"},
    Setting{&f::kCopyDest, "running"},
    Setting{&f::kSplitPos, "running"},
    Setting{&f::kReserved00, "reserved"},
    Setting{&f::kReserved31, "reserved"},
    Setting{&f::kReserved636, "reserved"},
    Setting{&f::kReserved863A, "reserved"},
    Setting{&f::kReserved8670, "reserved"},
    Setting{&f::kReserved8BF2, "reserved"},
    Setting{&f::kReservedPicture, "reserved"},
};

// The effects' note names the selectors as the effect table does.
const std::string kEffectsNote =
    "How the picture comes in and goes; any other value runs no effect.\npreEffect: " +
    intro::EffectList(intro::kPreEffects) +
    ".\nentryEffect: " + intro::EffectList(intro::kEntryEffects) +
    "; the tiles go in entryTileOrder.\nexitEffect: " + intro::EffectList(intro::kExitEffects) +
    "; the tiles go in exitTileOrder.\n"
    "Fades take fadeInSteps and fadeOutSteps; slides move SlideSpeed lines a step.";

// Stays below kEffectsNote: both are set up at run time in the order they stand in, and the first
// row reads that string.
const std::array kSectionNotes = {
    SectionNote{"effects", kEffectsNote},
    SectionNote{"scroller",
                "The scroller: glyph size, visible columns, speed, and its path on the screen\n"
                "(a pixel in row r, column c goes to columnOffsets[c] + rowSteps[0..r])."},
    SectionNote{"colourRanges",
                "Colour ranges defined when the intro starts (lastRange -1: none)."},
    SectionNote{"texts",
                "The banner (not shown), the text printed at the end, ended by \"$\", and how\n"
                "many bytes of the end screen are shown (4000: all of it)."},
    SectionNote{"running",
                "Fields the intro uses as it runs; their values in the file are where it starts."},
    SectionNote{"reserved", "Bytes the intro never reads, kept as the file has them."},
};

// The code area runs from the start of the module to the glyph sheet, so the sheet's offset is
// also its length.
constexpr uint32_t kCodeAreaBytes = intro::AreaOf(intro::Area::kGlyphSheet).module_offset();

// Checks no bounds. The caller must know that the module reaches offset + bytes, as UnpackIntro
// does once it has compared the size with kAreasEnd.
std::span<const uint8_t> Region(std::span<const uint8_t> module, uint32_t offset, uint32_t bytes) {
  return module.subspan(offset, bytes);
}

// The module a new file has, with `module`'s code area and the rest as they are.
std::vector<uint8_t> StandardHeaderFor(std::span<const uint8_t> module) {
  formats::IntroBuilder builder;
  // An MZ header states the size of its program, so it has to be built around this very module;
  // the header of an untouched builder would differ for a module of another length.
  builder.store().bytes().assign(module.begin(), module.end());
  const std::vector<uint8_t> exe = builder.Build();
  // A paragraph is 16 bytes. The rest of the built file is dropped, as the module is compared
  // elsewhere.
  return {exe.begin(), exe.begin() + formats::IntroBuilder::kHeaderParagraphs * 16};
}

void WriteSettings(TomlWriter& out, const formats::ModuleView& view, const IntroFiles& files) {
  out.Comment(
      "An intro taken apart by picture-tool unpack. Change what you like, then put it back\n"
      "together with: picture-tool pack THIS-FOLDER FILE.EXE\n"
      "Arrays list their elements from the first; those not listed are 0. A word may be\n"
      "written from -32768 to 65535, a byte from -128 to 255. man picture-tool tells more.");
  files.Write(out);
  out.Blank();
  // Goes out as a comment, so none of these keys is set in a fresh folder. Unpacking writes the
  // font as a PNG sheet, which ReadFont loads without looking at [font].
  out.Comment(
      "With an outline font (font = \"name.ttf\" or .otf above, a file in this folder), a\n"
      "[font] section sets how it is drawn; it sets glyphWidth, scrollRows and glyphOffsets\n"
      "itself. Every key may be left out:\n"
      "[font]\n"
      "size = 16             # pixels to the em\n"
      "cellWidth = 16        # glyphWidth: the scroller's step from glyph to glyph\n"
      "cellRows = 20         # scrollRows\n"
      "characters = \" !...~\" # the characters drawn, in order (default: printable ASCII)\n"
      "firstShade = 224      # glyph rows are shaded with entries firstShade and on,\n"
      "shadeCount = 15       # top to bottom\n"
      "shadow = 239          # the entry of a shadow right and below; -1 for none\n"
      "background = 0\n"
      "topColour = \"#FFFFFF\" # the shades' colours, top to bottom, and the shadow's,\n"
      "bottomColour = \"#4060C0\" # put into the palette (left as they are when not given)\n"
      "shadowColour = \"#000000\"");
  WriteSections<intro::Field>(out, view, kSectionNotes, kFieldSettings, [](std::string_view) {});
}

}  // namespace

Result<std::vector<std::string>> UnpackIntro(const host::ProgramFile& file, const fs::path& folder,
                                             const UnpackOptions& options) {
  auto exe = host::ParseProgram(file);
  if (!exe) return tl::unexpected(FromHost(exe.error()));
  const std::span<const uint8_t> module = exe->load_module;
  // What follows cuts the module at offsets up to kAreasEnd, so a shorter one is refused here,
  // before the folder is opened.
  if (module.size() < intro::kAreasEnd)
    return FailAt(kBadData, file.label,
                  "the load module has " + std::to_string(module.size()) +
                      " bytes, too few to hold an intro's data areas (" +
                      std::to_string(intro::kAreasEnd) + ")");
  const formats::ModuleView view = formats::ViewModule(module);
  const std::span<const uint8_t> bytes = file.bytes;
  const std::size_t header_bytes = exe->header.header_bytes();
  // The place in the file where the load module stops; what lies beyond is the overlay. With a
  // header of 512 bytes and a module of 1000, the overlay starts at 1512.
  const std::size_t module_end = header_bytes + module.size();

  auto writer = FolderWriter::Open(folder, options.replace_files);
  if (!writer) return tl::unexpected(writer.error());
  std::vector<std::string> warnings;
  IntroFiles files;

  // The executable around the data: kept as files only where it is not a new file's.
  const formats::IntroBuilder standard;
  // An untouched builder is the measure. PackIntro starts from the same one, so code equal to this
  // needs no file to come back.
  const auto standard_code = Region(standard.load_module(), 0, kCodeAreaBytes);
  const auto code = Region(module, 0, kCodeAreaBytes);
  if (!std::ranges::equal(code, standard_code)) files.code = "code.bin";
  const auto stack = module.subspan(intro::kAreasEnd);
  // The length counts as well as the zeros: by the 520 bytes named in intro_files.cpp, a tail of
  // 519 zeros gets a file, or packing would make it one byte longer. A module that ends right at
  // kAreasEnd gets an empty file for the same reason.
  if (module.size() != intro::kLoadModuleBytes ||
      std::ranges::any_of(stack, [](uint8_t b) { return b != 0; }))
    files.stack = "stack.bin";
  // A header of another length is unequal too, so extra header bytes are kept with the rest.
  if (!std::ranges::equal(bytes.first(header_bytes), StandardHeaderFor(module)))
    files.header = "header.bin";
  if (bytes.size() > module_end) files.overlay = "overlay.bin";

  // An empty name marks a standard part, for which there is nothing to write.
  const auto put = [&](const std::string& name, std::span<const uint8_t> part) -> Result<void> {
    return name.empty() ? Result<void>{} : writer->Put(name, part);
  };
  // The list is built before the loop starts, so all four puts have run by the time the first
  // result is looked at; the earliest failure is the one returned. The min keeps the overlay's
  // start inside the file, since subspan may not begin past the end.
  for (auto step : {put(files.code, code), put(files.stack, stack),
                    put(files.header, bytes.first(header_bytes)),
                    put(files.overlay, bytes.subspan(std::min(module_end, bytes.size())))})
    if (!step) return tl::unexpected(step.error());

  // The data: picture and font as PNG, the script as text, the end screen as ANSI art.
  const IntroPalette palette = PaletteOf(view);
  // The PNG has the levels as the screen shows them, so a byte of 0x7F would come back from it as
  // 0x3F. The flag has the raw bytes written to the settings below.
  if (!palette.shown_exactly) files.palette_in_settings = true;
  if (auto done = WritePicturePng(*writer, files.picture, view, palette); !done)
    return tl::unexpected(done.error());
  if (auto done = WriteFontPng(*writer, files.font, module, palette); !done)
    return tl::unexpected(done.error());
  if (auto done = writer->Put(files.script, formats::ScriptToText(view.Bytes(f::kScrollScript)));
      !done)
    return tl::unexpected(done.error());
  if (auto done = WriteEndScreen(*writer, files, view.Bytes(f::kEndScreen)); !done)
    return tl::unexpected(done.error());

  TomlWriter settings;
  // Comes after the comparisons above: `files` must have its final names, or a part kept as a file
  // would be recorded as standard and passed over when packing.
  WriteSettings(settings, view, files);
  if (files.palette_in_settings) {
    settings.Section("picture");
    settings.Comment(
        "The picture's palette holds levels above 63, which the screen shows as their low six\n"
        "bits; the bytes are kept here, and picture.png shows what the screen shows.");
    // Written by hand because the palette has no row in kFieldSettings; in the usual case the
    // section is absent and picture.png alone gives the colours.
    WriteFieldSetting(settings, view, f::kPicturePalette);
  }
  if (auto done = writer->Put(kIntroSettingsName, settings.text()); !done)
    return tl::unexpected(done.error());
  // The last step, so that a failure in any of the writes above returns without a finished folder.
  if (auto done = writer->Commit(); !done) return tl::unexpected(done.error());
  return warnings;
}

namespace {

// Turns the validator's findings into lines that point at the file to edit.
std::string PlaceOf(const intro::ImageProblem& problem, SettingsFile& settings,
                    const formats::ScriptFromText& script, const std::string& script_label,
                    const std::string& settings_path) {
  if (problem.script_byte) {
    const uint32_t at = *problem.script_byte;
    // `places` gives the spot in the text for a script byte. With 40 places, byte 39 is reported
    // at its line and column, and byte 40 as lying after the last character.
    if (at < script.places.size())
      return script_label + " line " + std::to_string(script.places[at].line) + ", column " +
             std::to_string(script.places[at].column) + ": " + problem.message;
    return script_label + ", after its last character: " + problem.message;
  }
  // The field's row gives the section, so the message can point at the key itself. An empty
  // section means there is no row, and the file is named instead.
  const std::string_view section = SectionOf<intro::Field>(kFieldSettings, problem.field);
  if (!section.empty()) return settings.Where(section, problem.field) + ": " + problem.message;
  return (settings_path.empty() ? std::string(kIntroSettingsName) : settings_path) + ": " +
         problem.message;
}

}  // namespace

Result<PackedFile> PackIntro(const fs::path& path, const PackOptions& options) {
  auto loaded = LoadSettings(path, kIntroSettingsName);
  if (!loaded) return tl::unexpected(loaded.error());
  SettingsFile& settings = loaded->settings;
  const host::InputFolder& folder = loaded->folder;
  auto files = IntroFiles::Read(settings);
  if (!files) return tl::unexpected(files.error());

  PackedFile packed;
  formats::IntroBuilder builder;
  // A reference to the builder's own bytes, so what is done through it changes the image that
  // Build writes. The resize and insert below may move those bytes; a span of the module taken
  // before them must not be used after.
  std::vector<uint8_t>& module = builder.store().bytes();
  if (!files->code.empty()) {
    // Lower and upper limit are the same: the file has to fill the code area exactly, or the copy
    // would leave some of the standard player behind or run into the glyph sheet.
    auto code = ReadPart(folder, files->code, kCodeAreaBytes, kCodeAreaBytes);
    if (!code) return tl::unexpected(code.error());
    std::ranges::copy(*code, module.begin());
  }
  if (!files->stack.empty()) {
    auto stack = ReadPart(folder, files->stack, 0, kLargestPartBytes);
    if (!stack) return tl::unexpected(stack.error());
    // Cuts off the standard tail first, so that the file's bytes replace it instead of following
    // it. The module takes its length from the file: an empty one makes it end at kAreasEnd.
    module.resize(intro::kAreasEnd);
    module.insert(module.end(), stack->begin(), stack->end());
  }

  // Settings go in before the source files, which may write over them. An outline font sets
  // glyphWidth, scrollRows and glyphOffsets itself; read later, the [scroller] values would undo
  // that and no longer fit the sheet.
  if (auto done = ReadSections<intro::Field>(settings, builder, kFieldSettings); !done)
    return tl::unexpected(done.error());

  auto script_text = ReadText(folder, files->script);
  if (!script_text) return tl::unexpected(script_text.error());
  auto script = formats::ScriptFromTextFile(*script_text, f::kScrollScript.size_bytes());
  if (!script) return FailAt(kBadData, folder.Label(files->script), script.error());
  // A copy, because `script` is still needed below for the palette, the glyph warnings and the
  // places of problems.
  std::vector<uint8_t> script_area = script->bytes;
  // Filled with zeros to the field's whole length, so that nothing the builder held there is left
  // after a shorter script.
  script_area.resize(f::kScrollScript.size_bytes(), 0);
  builder.SetBytes(f::kScrollScript, script_area);

  if (auto done = ReadEndScreen(folder, *files, settings, builder, packed.warnings); !done)
    return tl::unexpected(done.error());
  // Font and picture need each other, so the font is visited twice. This look gathers the pixels
  // or entries the glyphs use for ReadPicture to take into account; ReadFont comes after the
  // picture, because it matches a true-colour sheet to the finished palette.
  auto font_paint = PeekFontPaint(folder, *files, settings);
  if (!font_paint) return tl::unexpected(font_paint.error());
  PaletteNeeds needs;
  needs.script = &*script;
  needs.script_label = files->script;
  needs.glyphs = {font_paint->sheet, font_paint->outline};
  needs.glyph_palette = font_paint->palette;
  if (auto done = ReadPicture(folder, *files, settings, builder, needs, packed.warnings); !done)
    return tl::unexpected(done.error());
  if (auto done = ReadFont(folder, *files, settings, builder, packed.warnings); !done)
    return tl::unexpected(done.error());
  // Waits until script and font are both in: the sheet and the glyph sizes it looks at are not
  // final before ReadFont.
  for (std::string& warning :
       MissingGlyphWarnings(formats::ViewModule(builder.load_module()), builder.GlyphSheet(),
                            *script_text, *script, folder.Label(files->script)))
    packed.warnings.push_back(std::move(warning));
  // Passed on as a function and run by FinishPack when it wants the findings. It validates what
  // `module` holds at that moment, and it refers to `settings`, `script` and `loaded`, which
  // therefore have to outlive that call.
  const auto problems = [&] {
    std::vector<std::string> lines;
    for (const intro::ImageProblem& problem : intro::ValidateIntroImage(module))
      lines.push_back(
          PlaceOf(problem, settings, *script, folder.Label(files->script), loaded->path.string()));
    return lines;
  };
  // Header and overlay lie outside the load module, so the builder has not seen them; their names
  // go along here, empty where the standard part will do.
  auto bytes = FinishPack(
      *loaded, {module, problems, files->header, [&] { return builder.Build(); }, files->overlay},
      options.allow_broken, packed.warnings);
  if (!bytes) return tl::unexpected(bytes.error());
  packed.bytes = std::move(*bytes);
  return packed;
}

}  // namespace tools::kit
