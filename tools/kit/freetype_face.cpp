#include "tools/kit/freetype_face.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace tools::kit {

pc::Expected<FreeTypeFace> FreeTypeFace::Open(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found)
    return pc::Fail(name + ": no such file");
  if (error) return pc::Fail(name + ": cannot read: " + error.message());
  if (status.type() == std::filesystem::file_type::directory)
    return pc::Fail(name + ": a folder, not a font");
  std::ifstream in(file, std::ios::binary);
  if (!in) return pc::Fail(name + ": cannot read: " + std::strerror(errno));
  FreeTypeFace opened;
  opened.bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return pc::Fail(name + ": cannot read: " + std::strerror(errno));

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return pc::Fail(name + ": FreeType cannot start");
  opened.library_.reset(library);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, opened.bytes_.data(), static_cast<FT_Long>(opened.bytes_.size()),
                         0, &face) != 0)
    return pc::Fail(name + ": not a font FreeType reads");
  opened.face_.reset(face);
  if (!FT_IS_SCALABLE(face)) return pc::Fail(name + ": a bitmap font; an outline font is needed");
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
    return pc::Fail(name + ": the font has no Unicode character map");
  return opened;
}

}  // namespace tools::kit
