#pragma once
// One outline font opened with FreeType from the bytes of its file, read (bounded) by the
// caller, who keeps them for as long as the face lives: FreeType reads them as it goes.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <span>

#include "platform/error.hpp"

namespace tools::kit {

class FreeTypeFace {
 public:
  // The file's first face, with its Unicode character map chosen. Fails (without the file's
  // name) for bytes that are no font FreeType reads, or a bitmap font.
  static pc::Expected<FreeTypeFace> Open(std::span<const uint8_t> bytes);

  FT_Face get() const { return face_.get(); }
  FT_Face operator->() const { return face_.get(); }

 private:
  struct LibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
  };
  struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
  };

  // The face goes before its library.
  std::unique_ptr<FT_LibraryRec_, LibraryDone> library_;
  std::unique_ptr<FT_FaceRec_, FaceDone> face_;
};

}  // namespace tools::kit
