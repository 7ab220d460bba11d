#include "host/showpic/showpic_info.hpp"

#include <cstdio>
#include <variant>

#include "formats/showpic/viewer_layout.hpp"
#include "platform/dos/mz_executable.hpp"

namespace host {

namespace {
std::string Line(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return std::string(text) + "\n";
}
}  // namespace

std::optional<std::string> DescribeShowpicHeader(std::span<const uint8_t> file,
                                                 std::string& error) {
  const auto parsed = pc::ParseMzExecutable(file);
  if (const auto* e = std::get_if<pc::MzError>(&parsed)) {
    error = e->message;
    return std::nullopt;
  }
  const pc::MzExecutable& exe = std::get<pc::MzExecutable>(parsed);
  const auto image = exe.load_module;
  if (image.size() < showpic::kPictureDataOffset) {
    error = "the load module has " + std::to_string(image.size()) +
            " bytes, too few for a picture header";
    return std::nullopt;
  }
  auto word = [&](const showpic::Field& f) {
    return static_cast<uint16_t>(image[f.offset] | (image[f.offset + 1] << 8));
  };
  namespace f = showpic::field;
  std::string out = Line("MZ header: %u bytes, load module %zu bytes%s", exe.header.header_bytes(),
                         image.size(), exe.module_truncated ? " (the file ends early)" : "");
  out += Line("signature    %04Xh", word(f::kSignature));
  out += Line(
      "version      %u.%u", word(f::kVersion),
      static_cast<uint16_t>(image[f::kVersion.offset + 2] | (image[f::kVersion.offset + 3] << 8)));
  out += Line("dataOffset   %04Xh (as stored; the viewer uses %04Xh)", word(f::kDataOffset),
              showpic::kPictureDataOffset);
  out += Line("width        %u", word(f::kWidth));
  out += Line("height       %u", word(f::kHeight));
  out += Line("bytesPerLine %d", static_cast<int16_t>(word(f::kBytesPerLine)));
  out += Line("depth        %d", static_cast<int16_t>(word(f::kDepth)));
  out += Line("compression  %u (%s)", word(f::kCompression),
              word(f::kCompression) == showpic::kCompressionRle ? "run-length coded lines"
                                                                : "stored lines");
  std::string creator;
  for (uint32_t i = 0; i < f::kCreator.size_bytes() && image[f::kCreator.offset + i] != 0; ++i)
    creator += static_cast<char>(image[f::kCreator.offset + i]);
  out += Line("creator      \"%s\"", creator.c_str());
  out += Line("picture data at image offset %04Xh, file offset %u: %zu bytes",
              showpic::kPictureDataOffset, exe.header.header_bytes() + showpic::kPictureDataOffset,
              image.size() - showpic::kPictureDataOffset);
  return out;
}

}  // namespace host
