#pragma once
// One outline font file opened with FreeType, its library and the file's bytes held for as
// long as the face lives.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/error.hpp"

namespace tools::kit {

class FreeTypeFace {
 public:
  // The file's first face, with its Unicode character map chosen. Fails, naming the file, for
  // a file that cannot be read, is no font FreeType reads, or is a bitmap font.
  static pc::Expected<FreeTypeFace> Open(const std::filesystem::path& file);

  FT_Face get() const { return face_.get(); }
  FT_Face operator->() const { return face_.get(); }

 private:
  struct LibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
  };
  struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
  };

  // FreeType reads the bytes as long as the face lives; the face goes first.
  std::unique_ptr<FT_LibraryRec_, LibraryDone> library_;
  std::vector<FT_Byte> bytes_;  // a move keeps the buffer where it is
  std::unique_ptr<FT_FaceRec_, FaceDone> face_;
};

}  // namespace tools::kit
