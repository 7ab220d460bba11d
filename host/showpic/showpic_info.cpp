/*
 * Builds the text that describes a showpic executable, one line for each header field. The file is
 * parsed as an MZ executable, its load module is checked to reach the picture data, and the fields
 * are then read through a view of the module and appended to one string. A file that fails either
 * check gives an error and no partial text. The viewer is not run, and printing is left to the
 * caller.
 */
#include "host/showpic/showpic_info.hpp"

#include <algorithm>
#include <cstdio>

#include "formats/field_view.hpp"
#include "formats/program_code.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "host/terminal_text.hpp"
#include "platform/dos/mz_executable.hpp"
#include "platform/pc.hpp"

namespace host {

namespace {
// The buffer cuts a line at 159 characters, and the newline is added afterwards, so even a cut
// line ends properly. Texts of open length, such as the creator's name, are joined to the output
// without it.
std::string Line(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return std::string(text) + "\n";
}
}  // namespace

pc::Expected<std::string> DescribeShowpicHeader(std::span<const uint8_t> file) {
  const auto parsed = pc::ParseMzExecutable(file);
  if (!parsed) return tl::unexpected(parsed.error());
  const pc::MzExecutable& exe = *parsed;
  const auto image = exe.load_module;
  // The header fields are read only after this check. A module that fits and is exactly this long
  // passes and is described as having 0 bytes of picture data.
  if (image.size() < showpic::kPictureDataOffset)
    return pc::Fail("the load module has " + std::to_string(image.size()) +
                    " bytes, too few for a picture header");
  const auto view = formats::ViewModule(image);
  auto word = [&](const showpic::Field& f) { return view.Word(f); };
  namespace f = showpic::field;
  // A module too large to load was read only as far as one that loads can reach.
  const auto fits = pc::CheckLoadModuleFits(exe, pc::Pc::kLargestLoadModule);
  // When the module does not fit, image holds only its first part, so the size comes from the MZ
  // header instead.
  const std::size_t module_bytes =
      fits ? image.size() : exe.header.image_bytes() - exe.header.header_bytes();
  // A module that is both too large and truncated gets only the first note.
  const char* note = !fits                  ? " (too large to load)"
                     : exe.module_truncated ? " (the file ends early)"
                                            : "";
  std::string out = Line("MZ header: %u bytes, load module %zu bytes%s", exe.header.header_bytes(),
                         module_bytes, note);
  out += Line("signature    %04Xh", word(f::kSignature));
  out += Line("version      %u.%u", view.Word(f::kVersion, 0), view.Word(f::kVersion, 1));
  out += Line("dataOffset   %04Xh (as stored; the viewer uses %04Xh)", word(f::kDataOffset),
              showpic::kPictureDataOffset);
  out += Line("width        %u", word(f::kWidth));
  out += Line("height       %u", word(f::kHeight));
  // Read as signed, so a stored FFFFh shows as -1, not 65535.
  out += Line("bytesPerLine %d", static_cast<int16_t>(word(f::kBytesPerLine)));
  out += Line("depth        %d", static_cast<int16_t>(word(f::kDepth)));
  out += Line("compression  %u (%s)", word(f::kCompression),
              word(f::kCompression) == showpic::kCompressionRle ? "run-length coded lines"
                                                                : "stored lines");
  // The creator's name ends at its first NUL; its bytes are the file's, so they are escaped.
  const auto creator = view.Bytes(f::kCreator);
  // Without a NUL the search stops at the end of the field, and the whole field is the name.
  const auto name_end = std::find(creator.begin(), creator.end(), uint8_t{0});
  out += "creator      " +
         QuoteForTerminal(creator.first(static_cast<std::size_t>(name_end - creator.begin()))) +
         "\n";
  // The load module follows the MZ header in the file: with a header of 512 bytes, image offset
  // 12B0h (4784) is file offset 5296.
  out += Line("picture data at image offset %04Xh, file offset %u: %zu bytes",
              showpic::kPictureDataOffset, exe.header.header_bytes() + showpic::kPictureDataOffset,
              module_bytes - showpic::kPictureDataOffset);
  out += "code         " +
         std::string(
             formats::DescribeCode(formats::IdentifyCode(formats::ProgramKind::kShowpic, image))) +
         "\n";
  return out;
}

}  // namespace host
