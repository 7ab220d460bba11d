/*
 * Opens a font held in memory: starts a FreeType library of its own, loads the first face into it
 * and returns both in one owning object.
 */
#include "tools/kit/freetype_face.hpp"

namespace tools::kit {

pc::Expected<FreeTypeFace> FreeTypeFace::Open(std::span<const uint8_t> bytes) {
  FreeTypeFace opened;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return pc::Fail("FreeType cannot start");
  // Owned at once, so that a failed return below still releases the library.
  opened.library_.reset(library);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
    return pc::Fail("not a font FreeType reads");
  opened.face_.reset(face);
  if (!FT_IS_SCALABLE(face)) return pc::Fail("a bitmap font; an outline font is needed");
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
    return pc::Fail("the font has no Unicode character map");
  return opened;
}

}  // namespace tools::kit
