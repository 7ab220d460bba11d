#pragma once
// Indexed PNG files (colour type 3 with a PLTE of the used palette length), and truecolour
// ones for scaled pictures, written through a temporary file that is renamed into place, so
// no half-written file is left.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/output/output_file.hpp"
#include "host/output/output_image.hpp"
#include "platform/error.hpp"
#include "platform/video/frame.hpp"

namespace host {

// How the pixels are stored. Recordings and screenshots keep 8 bits a pixel and deflate, so
// that their files stay as they have always been. The others store a pixel in the fewest bits
// that hold its colours (1, 2, 4 or 8): the kit's pictures, written once for someone to edit,
// deflated at zlib's best, as small as they go; a picture taken out of its file while someone
// waits for it, deflated fast, for a file a third or so larger; a batch of thousands in
// between, some 8 % larger than the best.
enum class PngPacking { kRecording, kSmallest, kQuick, kCompact };

// The fewest bits a pixel (1, 2, 4 or 8) that hold palette indices up to `highest`.
int SmallestBitDepth(int highest);

// A PNG written a row at a time, top row first, so that a picture of any size goes out
// without being held whole. Open writes everything before the rows; WriteRow deflates each
// row as it comes; Commit ends the file and puts it in place. Dropped before Commit, the
// writer leaves the target as OutputFile does. Once a call fails, every later one fails with
// the same error. An error starts with the path.
class PngRowWriter {
 public:
  struct Form {
    int width = 0, height = 0;
    // The PLTE: 1 to 256 entries, the bit depth following from the last one's index.
    std::span<const pc::Rgb> palette;
    // Into a pHYs chunk (unit unknown), so viewers can show the pixels at the shape the
    // monitor gave them.
    std::optional<pc::Frame::PixelAspect> pixel_aspect;
    PngPacking packing = PngPacking::kRecording;
  };

  // The PNG module's encoding of one file (png_encoder.hpp), released with the writer.
  struct Encoder;

  PngRowWriter();
  ~PngRowWriter();
  PngRowWriter(PngRowWriter&&) noexcept;
  PngRowWriter& operator=(PngRowWriter&&) noexcept;

  pc::Expected<void> Open(const std::filesystem::path& path, const Form& form);
  // Into an output already opened (a file of a folder); errors name its target.
  pc::Expected<void> Open(OutputFile file, const Form& form);
  // `width` palette indices, each below the palette's size.
  pc::Expected<void> WriteRow(std::span<const uint8_t> row);
  // After the last of `height` rows.
  pc::Expected<void> Commit();

 private:
  pc::Expected<void> Failed(const std::string& why);
  pc::Expected<void> Check(const Form& form);

  std::unique_ptr<Encoder> encoder_;
  OutputFile file_;
  std::filesystem::path path_;
  int width_ = 0, height_ = 0, palette_size_ = 0, rows_ = 0;
  std::optional<std::string> error_;
};

// The whole image through a PngRowWriter, with the palette up to its highest index used.
pc::Expected<void> WritePng(const std::filesystem::path& path, const IndexedImage& image,
                            std::optional<pc::Frame::PixelAspect> pixel_aspect,
                            PngPacking packing = PngPacking::kRecording);

// Eight bits of red, green and blue a pixel, rows top first.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// A truecolour PNG (colour type 2), for pictures that are no longer indexed: scaled ones.
pc::Expected<void> WriteRgbPng(const std::filesystem::path& path, const RgbImage& image);
// Into an output already opened (a file of a folder); errors name its target.
pc::Expected<void> WriteRgbPng(OutputFile file, const RgbImage& image);

}  // namespace host
