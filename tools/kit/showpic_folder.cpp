/*
 * Takes a showpic executable apart into a folder and builds one from such a folder. Unpacking
 * compares each part with what ShowpicBuilder would make, and keeps a file of its own only for a
 * part that differs; picture.toml records the choice, an empty name in ShowpicFiles standing for
 * the builder's own part. Packing reads picture.toml first, since the picture is coded by the
 * depth and compression it gives, then loads the kept parts and hands the image to FinishPack.
 * Both directions share the field table and the words for standard parts, so a change to either
 * must suit unpacking and packing alike.
 */
#include "tools/kit/showpic_folder.hpp"

#include <algorithm>
#include <array>

#include "formats/showpic/line_coding.hpp"
#include "formats/showpic/picture_extract.hpp"
#include "formats/showpic/picture_validator.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "formats/showpic/viewer_screens.hpp"
#include "platform/dos/mz_executable.hpp"
#include "tools/kit/folder_files.hpp"
#include "tools/kit/folder_writer.hpp"
#include "tools/kit/png_file.hpp"
#include "tools/kit/settings_layout.hpp"
#include "tools/kit/showpic_picture.hpp"

namespace tools::kit {

namespace fs = std::filesystem;
namespace f = showpic::field;

namespace {

constexpr Failure kBadData = Failure::kBadData;

// Where each field of the viewer's image goes in picture.toml. The palette goes with the
// picture (picture.png, and [picture] for the entries the depth does not show); the code and
// the picture's lines have files of their own.
using Setting = FieldSetting<showpic::Field>;
// A section named here needs an entry in kSectionNotes as well: WriteSections goes through the
// notes, so a field under a section without one would be read by pack but not written by unpack.
// Within a section the fields are written in the order of this table.
const std::array kFieldSettings = {
    Setting{&f::kWidth, "picture"},
    Setting{&f::kHeight, "picture"},
    Setting{&f::kBytesPerLine, "picture"},
    Setting{&f::kDepth, "picture"},
    Setting{&f::kCompression, "picture"},
    Setting{&f::kEntryJump, "header"},
    Setting{&f::kSignature, "header"},
    Setting{&f::kVersion, "header"},
    Setting{&f::kDataOffset, "header"},
    Setting{&f::kReserved, "header"},
    Setting{&f::kCreator, "header", SettingForm::kText},
    Setting{&f::kNoAdapterMessage, "texts", SettingForm::kText},
    Setting{&f::kWrongAdapterMessage, "texts", SettingForm::kText},
    Setting{&f::kHelpText, "texts", SettingForm::kText},
    Setting{&f::kVersionText, "texts", SettingForm::kText},
    Setting{&f::kOptionTable, "texts", SettingForm::kText},
    Setting{&f::kHerculesTextCrtc, "tables"},
    Setting{&f::kHerculesGraphicsCrtc, "tables"},
    Setting{&f::kActiveAdapter, "running"},
    Setting{&f::kSourceOffset, "running"},
    Setting{&f::kSourceSegment, "running"},
    Setting{&f::kScreenWidth, "running"},
    Setting{&f::kScreenLines, "running"},
    Setting{&f::kScreenBytesPerLine, "running"},
    Setting{&f::kVideoSegment, "running"},
    Setting{&f::kLineTable, "running"},
    Setting{&f::kLineIndex, "running"},
    Setting{&f::kCopyWidth, "running"},
    Setting{&f::kLineBytes, "running"},
    Setting{&f::kSourceAdvance, "running"},
    Setting{&f::kDisplayStateBuffer, "running"},
    Setting{&f::kSavedTicks, "running"},
    Setting{&f::kStack, "running"},
};

// The order here is the order of the sections in picture.toml, after [sources] and [executable],
// which WriteFiles puts first.
constexpr std::array kSectionNotes = {
    SectionNote{"picture",
                "The picture: width and height in pixels, bytesPerLine (the stored line at\n"
                "depth 1 and above 4), depth (1 one bit a pixel, 2-4 planes, 8 a byte a pixel),\n"
                "compression (2: lines run-length coded; other values: stored as they are).\n"
                "A new picture.png sets width, height and bytesPerLine itself. A picture with\n"
                "more colours than the depth shows is quantised: dither = \"floyd-steinberg\"\n"
                "or \"ordered\" (default \"none\"), and egaPalette = true takes 16 colours\n"
                "that EGA shows as VGA does (depth 4)."},
    SectionNote{"header", "The picture header's other fields, as the file has them."},
    SectionNote{"texts", "What the viewer prints: each text ends at \"$\"."},
    SectionNote{"tables", "The Hercules card's register values, text mode and graphics."},
    SectionNote{"running",
                "Fields the viewer fills as it runs; their values in the file are never read."},
};

// The parts of the executable around the image: [sources] and [executable].
struct ShowpicFiles {
  std::string picture = "picture.png";      // empty: none (the lines could not be decoded)
  std::string header_form = "short";        // "short", "long", or a file with the header bytes
  std::string code, overlay, picture_data;  // empty: as a new file has it
};

// Where the load module is split: the viewer's fields and code lie before this offset, the
// picture's lines from it to the end.
constexpr uint32_t kImageStart = showpic::kPictureDataOffset;

// The header depends on the module it stands before, so the whole file is built and cut after its
// header.
std::vector<uint8_t> HeaderOf(const formats::ShowpicBuilder& builder) {
  const std::vector<uint8_t> exe = builder.Build();
  const auto exe_header = pc::ParseMzExecutable(exe);
  return {exe.begin(), exe.begin() + exe_header->header.header_bytes()};
}

// An empty name is written as a word ("none", "viewer", "coded") so that the reader sees what
// stands there; ReadFiles turns the same words back into empty names. The two must change
// together.
void WriteFiles(TomlWriter& out, const ShowpicFiles& files) {
  out.Section("sources");
  out.Text("picture", files.picture.empty() ? "none" : files.picture,
           "indexed PNG, or any PNG to be quantised (see [picture])");
  out.Section("executable");
  out.Text("header", files.header_form, "\"short\" or \"long\" as new files have them; or a file");
  out.Text("code", files.code.empty() ? "viewer" : files.code,
           "our viewer, which shows the picture under DOS; or a file");
  out.Text("pictureData", files.picture_data.empty() ? "coded" : files.picture_data,
           "\"coded\": from picture.png; or a file with the lines as they were");
  out.Text("overlay", files.overlay.empty() ? "none" : files.overlay,
           "bytes after the program; or a file");
}

Result<ShowpicFiles> ReadFiles(SettingsFile& settings) {
  ShowpicFiles files;
  // Reads one name into `into`. A missing key leaves the default that is already there, and the
  // word `as_new` becomes an empty name. What remains is a file name and must pass CheckFileName,
  // except "short" and "long", which name header forms.
  const auto text = [&](std::string_view section, std::string_view key, std::string& into,
                        std::string_view as_new) -> Result<void> {
    auto value = settings.Text(section, key);
    if (!value) return BadData(value.error().message);
    if (*value) into = **value == as_new ? std::string() : **value;
    if (into.empty() || into == "short" || into == "long") return {};
    if (auto inside = CheckFileName(settings.Where(section, key), into); !inside)
      return tl::unexpected(inside.error());
    return {};
  };
  files.picture = "picture.png";
  // All five calls run, in this order, before the loop looks at the first result; the error
  // returned is that of the first one that failed.
  for (auto step : {text("sources", "picture", files.picture, "none"),
                    text("executable", "header", files.header_form, ""),
                    text("executable", "code", files.code, "viewer"),
                    text("executable", "pictureData", files.picture_data, "coded"),
                    text("executable", "overlay", files.overlay, "none")})
    if (!step) return tl::unexpected(step.error());
  // The header has no word for "as new", so an empty string in the file is what leads here; a
  // missing key has kept "short" already.
  if (files.header_form.empty()) files.header_form = "short";
  if (files.code == "stub") files.code.clear();  // what folders of earlier versions say
  return files;
}

}  // namespace

// Decides first which parts differ from a new file's, then writes those parts, the PNG and
// picture.toml, and commits last. Lines that cannot be decoded do not stop it: they are kept raw
// and a warning is returned.
Result<std::vector<std::string>> UnpackShowpic(const host::ProgramFile& file,
                                               const fs::path& folder,
                                               const UnpackOptions& options) {
  auto exe = host::ParseProgram(file);
  if (!exe) return tl::unexpected(FromHost(exe.error()));
  const std::span<const uint8_t> image = exe->load_module;
  // The copies and spans below cut the image at kImageStart, so it must reach at least that far.
  // An image of exactly that size passes, with no bytes for the picture's lines.
  if (image.size() < kImageStart)
    return FailAt(kBadData, file.label,
                  "the image has " + std::to_string(image.size()) +
                      " bytes, too few for the viewer's (" + std::to_string(kImageStart) +
                      " before the picture's lines)");
  const std::span<const uint8_t> bytes = file.bytes;
  const std::size_t header_bytes = exe->header.header_bytes();
  const std::size_t image_end = header_bytes + image.size();

  auto writer = FolderWriter::Open(folder, options.replace_files);
  if (!writer) return tl::unexpected(writer.error());
  std::vector<std::string> warnings;
  ShowpicFiles files;

  // A builder holding this file's own module, so that its headers differ from the file's only if
  // the file's header is not one the builder writes.
  formats::ShowpicBuilder standard;
  standard.store().bytes().assign(image.begin(), image.begin() + kImageStart);
  standard.SetPictureData({image.begin() + kImageStart, image.end()});
  const auto header = bytes.first(header_bytes);
  // The long form is tried first and the short one second. A header equal to the short form leaves
  // header_form at its default, "short"; one that equals neither is kept whole as header.bin.
  standard.SetHeaderForm(formats::MzHeaderForm::kLong);
  if (std::ranges::equal(header, HeaderOf(standard))) files.header_form = "long";
  standard.SetHeaderForm(formats::MzHeaderForm::kShort);
  if (files.header_form != "long" && !std::ranges::equal(header, HeaderOf(standard)))
    files.header_form = "header.bin";
  // An untouched builder holds the viewer code that a pack uses when no code file is named, so
  // equal code needs no file.
  const formats::ShowpicBuilder fresh;
  const formats::ModuleView view = formats::ViewModule(image);
  if (!std::ranges::equal(view.Bytes(f::kCode), fresh.Bytes(f::kCode))) files.code = "code.bin";
  if (bytes.size() > image_end) files.overlay = "overlay.bin";

  const auto picture_data = image.subspan(kImageStart);
  // The picture is coded again with the file's own compression and compared byte for byte. For
  // example, run-length lines that split their runs in another way decode to the same pixels but
  // code to other bytes, so they are kept beside the PNG; without them a pack could not give the
  // file back.
  auto picture = DecodeShowpicPicture(image);
  if (!picture) {
    // The empty name is written as "none" in picture.toml, which tells pack to take the lines from
    // picture-data.bin and look for no PNG.
    files.picture.clear();
    warnings.push_back("warning: " + file.label + ": " + picture.error().message +
                       "; the lines are kept as they are, in picture-data.bin");
  }
  if (!picture) {
    files.picture_data = "picture-data.bin";
  } else if (const auto coded = CodeShowpicPicture(*picture, view);
             !coded || !std::ranges::equal(*coded, picture_data)) {
    files.picture_data = "picture-data.bin";
  }

  // An empty name means the part is standard and gets no file.
  const auto put = [&](const std::string& name, std::span<const uint8_t> part) -> Result<void> {
    return name.empty() ? Result<void>{} : writer->Put(name, part);
  };
  // As in ReadFiles, each put runs before the first result is checked. The offset of the overlay
  // is held to the file's size, since subspan may not start past the end; the part is then empty
  // and its name is empty too.
  for (auto step : {put(files.code, view.Bytes(f::kCode)), put(files.picture_data, picture_data),
                    put(files.header_form == "header.bin" ? files.header_form : "", header),
                    put(files.overlay, bytes.subspan(std::min(image_end, bytes.size())))})
    if (!step) return tl::unexpected(step.error());
  // Written even when the lines are kept as well: pack compares the two to see whether the picture
  // was edited.
  if (picture) {
    auto png = writer->Create(files.picture);
    if (!png) return tl::unexpected(png.error());
    if (auto done = WriteShowpicPng(std::move(*png), *picture); !done)
      return tl::unexpected(done.error());
  }

  TomlWriter settings;
  settings.Comment(
      "A showpic picture taken apart by picture-tool unpack. Change what you like, then put\n"
      "it back together with: picture-tool pack THIS-FOLDER FILE.EXE\n"
      "Arrays list their elements from the first; those not listed are 0. A word may be\n"
      "written from -32768 to 65535, a byte from -128 to 255. man picture-tool tells more.");
  WriteFiles(settings, files);
  // The palette bytes that the PNG cannot carry have no entry in the field table, so they are
  // added by hand at the end of [picture]. Without a PNG that is the whole palette.
  WriteSections<showpic::Field>(settings, view, kSectionNotes, kFieldSettings,
                                [&](std::string_view section) {
                                  if (section == "picture")
                                    WriteUnshownPalette(settings, view, picture.has_value());
                                });
  if (auto done = writer->Put(kPictureSettingsName, settings.text()); !done)
    return tl::unexpected(done.error());
  // Last, once each file has been put: the error returns above leave without committing.
  if (auto done = writer->Commit(); !done) return tl::unexpected(done.error());
  return warnings;
}

namespace {

// The validator's findings as lines that point at the setting to edit.
std::vector<std::string> ProblemsOf(std::span<const uint8_t> image, SettingsFile& settings,
                                    const std::string& settings_path) {
  // A finding on a field outside kFieldSettings, such as the code, has no line in picture.toml to
  // point at, so it is reported against the file as a whole.
  std::vector<std::string> problems;
  for (const formats::ImageProblem& problem : showpic::ValidateShowpicImage(image)) {
    const std::string_view section = SectionOf<showpic::Field>(kFieldSettings, problem.field);
    problems.push_back((section.empty() ? settings_path : settings.Where(section, problem.field)) +
                       ": " + problem.message);
  }
  return problems;
}

}  // namespace

// Fills one builder in steps that depend on each other: fields, code, picture, and only then the
// image that is checked and written.
Result<PackedFile> PackShowpic(const fs::path& path, const PackOptions& options) {
  auto loaded = LoadSettings(path, kPictureSettingsName);
  if (!loaded) return tl::unexpected(loaded.error());
  SettingsFile& settings = loaded->settings;
  const host::InputFolder& folder = loaded->folder;
  auto files = ReadFiles(settings);
  if (!files) return tl::unexpected(files.error());

  PackedFile packed;
  formats::ShowpicBuilder builder;
  // Must come before ReadShowpicPicture, which takes depth and compression from the builder and
  // may replace width, height and bytesPerLine.
  if (auto done = ReadSections<showpic::Field>(settings, builder, kFieldSettings); !done)
    return tl::unexpected(done.error());
  if (!files->code.empty()) {
    // Lower and upper limit are the same: the code field has a fixed size, so a code file must
    // fill it exactly.
    auto code = ReadPart(folder, files->code, f::kCode.size_bytes(), f::kCode.size_bytes());
    if (!code) return tl::unexpected(code.error());
    builder.SetBytes(f::kCode, *code);
  }

  // Only a candidate at this point: ReadShowpicPicture uses these lines if there is no PNG or if
  // they still decode to the PNG's pixels, and otherwise codes the PNG.
  std::optional<std::vector<uint8_t>> kept_lines;
  if (!files->picture_data.empty()) {
    auto data = ReadPart(folder, files->picture_data, 0, kLargestPartBytes);
    if (!data) return tl::unexpected(data.error());
    kept_lines = std::move(*data);
  }
  if (auto done = ReadShowpicPicture(folder, files->picture, settings, builder, kept_lines,
                                     packed.warnings);
      !done)
    return tl::unexpected(done.error());
  // Taken after the picture is in, so that the problems are looked for in the final sizes and
  // lines. FinishPack gets a view of this vector and a callback that refers to it, so it has to
  // live until that call returns.
  const std::vector<uint8_t> image = builder.Image();
  const bool built_header = files->header_form == "short" || files->header_form == "long";
  auto bytes = FinishPack(
      *loaded,
      {image, [&] { return ProblemsOf(image, settings, loaded->path.string()); },
       built_header ? "" : files->header_form,
       [&] {
         // Runs only when no header file is named, for FinishPack calls build just in that case.
         builder.SetHeaderForm(files->header_form == "long" ? formats::MzHeaderForm::kLong
                                                            : formats::MzHeaderForm::kShort);
         return builder.Build();
       },
       files->overlay},
      options.allow_broken, packed.warnings);
  if (!bytes) return tl::unexpected(bytes.error());
  packed.bytes = std::move(*bytes);
  return packed;
}

}  // namespace tools::kit
