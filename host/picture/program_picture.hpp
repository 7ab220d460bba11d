#pragma once
// The picture a program file carries, whichever of the two programs it belongs to, read
// without running either engine:
//
//   intro     the 320x200 picture of its PictureSegment, in its palette (6-bit DAC levels
//             shown as the DAC shows them)
//   showpic   the picture `showpic --extract` writes (picture_extract.hpp), line by line
//
// Both give their lines one at a time, so that a batch of thousands of files, or one huge
// picture, needs no more memory than a few lines.

#include <cstdint>
#include <optional>
#include <span>

#include "formats/program_kind.hpp"
#include "formats/showpic/picture_extract.hpp"
#include "platform/dos/mz_executable.hpp"
#include "platform/error.hpp"

namespace host {

class ProgramPicture {
 public:
  // The file's load module must outlive the picture. Fails, in words for "FILE: ...", for a
  // file of neither kind and for a picture that cannot be extracted.
  static pc::Expected<ProgramPicture> Open(const pc::MzExecutable& exe);

  formats::ProgramKind kind() const { return kind_; }
  const formats::PictureForm& form() const { return form_; }
  // How tall a pixel shows against its width: a picture the size of a graphics screen
  // (320x200, 640x480, 640x350, 640x200, 720x348) fills it at 4:3, as the monitor showed every
  // mode; another shows as on the default VGA: 1.2 at a byte a pixel (mode 13h), else 1
  // (mode 12h).
  double pixel_height() const { return pixel_height_; }

  // Every line, top first; as formats::PictureExtract::Decode.
  formats::ExtractResult Decode(const formats::RowSink& on_row) const;
  // The highest palette index in the picture, from a pass that keeps no line.
  uint8_t HighestIndex() const;

 private:
  ProgramPicture() = default;

  formats::ProgramKind kind_ = formats::ProgramKind::kOther;
  formats::PictureForm form_;
  double pixel_height_ = 1.0;
  std::span<const uint8_t> intro_pixels_;           // the intro's 64,000 pixels
  std::optional<formats::PictureExtract> extract_;  // a showpic file's
};

}  // namespace host
