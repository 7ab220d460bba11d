#include "host/output/png_writer.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "host/output/png_encoder.hpp"

namespace host {

// The module's encoding of one PNG, released with the writer.
struct PngRowWriter::Encoder {
  const PngEncoders* encoders = nullptr;
  PngEncoding encoding;

  explicit Encoder(const PngEncoders* table) : encoders(table) {}
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  ~Encoder() { encoders->release(encoding); }

  // Why the last call failed.
  std::string Why() const {
    return encoding.write_error != 0 ? "cannot write: " + WhyWriteFailed(encoding.write_error)
                                     : std::string(encoding.error);
  }
};

namespace {

using Encoder = PngRowWriter::Encoder;

constexpr int kRecordingCompression = 3;
constexpr int kSmallestCompression = 9;  // zlib's best
// Past this level zlib's time rises steeply for little gain on indexed pictures: on the batch
// benchmark's files level 9 takes five times as long for 8 % less.
constexpr int kCompactCompression = 5;
// A thumbnail is made while someone waits for it: zlib's default level takes half its time,
// level 3 a quarter, for a file some 7 % larger.
constexpr int kThumbnailCompression = 3;
// A picture taken out of its file: at level 9 zlib took most of the run (four fifths for a
// 640x480 picture of 16 colours). Level 3 takes a quarter of that time, for files 15-50 %
// larger on pictures of every depth (more on pictures of long runs); levels 4 and 5 made such
// a picture five times larger than level 9 and were no faster, and each filter but none
// helped some pictures and made others a third larger or more.
constexpr int kQuickCompression = 3;

// An encoder of the module's, or null with `error` set.
std::unique_ptr<Encoder> NewEncoder(std::string& error) {
  const PngEncoders* encoders = LoadPngEncoders(error);
  return encoders != nullptr ? std::make_unique<Encoder>(encoders) : nullptr;
}

}  // namespace

int SmallestBitDepth(int highest) {
  for (int depth : {1, 2, 4})
    if (highest < (1 << depth)) return depth;
  return 8;
}

PngRowWriter::PngRowWriter() = default;
PngRowWriter::~PngRowWriter() = default;
PngRowWriter::PngRowWriter(PngRowWriter&&) noexcept = default;
PngRowWriter& PngRowWriter::operator=(PngRowWriter&&) noexcept = default;

pc::Expected<void> PngRowWriter::Failed(const std::string& why) {
  encoder_.reset();
  file_.Discard();
  if (!error_) error_ = path_.string() + ": " + why;
  return pc::Fail(*error_);
}

pc::Expected<void> PngRowWriter::Open(const std::filesystem::path& path, const Form& form) {
  path_ = path;
  if (auto valid = Check(form); !valid) return valid;
  OutputFile file;
  if (auto opened = file.Open(path); !opened) {
    error_ = opened.error().message;
    return opened;
  }
  return Open(std::move(file), form);
}

pc::Expected<void> PngRowWriter::Check(const Form& form) {
  if (encoder_ != nullptr || file_.is_open()) return Failed("the PNG is already open");
  if (form.width <= 0 || form.height <= 0)
    return Failed("no picture to write (" + std::to_string(form.width) + "x" +
                  std::to_string(form.height) + ")");
  if (form.palette.empty() || form.palette.size() > 256)
    return Failed("a palette of " + std::to_string(form.palette.size()) +
                  " entries (a PNG holds 1 to 256)");
  if (form.pixel_aspect &&
      (form.pixel_aspect->x_pixels_per_unit <= 0 || form.pixel_aspect->y_pixels_per_unit <= 0))
    return Failed("pixel aspect must be positive");
  return {};
}

pc::Expected<void> PngRowWriter::Open(OutputFile file, const Form& form) {
  path_ = file.target();
  if (auto valid = Check(form); !valid) return valid;
  file_ = std::move(file);
  PngHeader header;
  header.width = static_cast<uint32_t>(form.width);
  header.height = static_cast<uint32_t>(form.height);
  header.palette_size = static_cast<int>(form.palette.size());
  std::copy(form.palette.begin(), form.palette.end(), header.palette.begin());
  header.bit_depth = 8;
  // Recordings write thousands of frames: fast compression, still far smaller than raw.
  header.compression_level = kRecordingCompression;
  if (form.packing != PngPacking::kRecording)
    header.bit_depth = SmallestBitDepth(header.palette_size - 1);
  if (form.packing == PngPacking::kSmallest) header.compression_level = kSmallestCompression;
  if (form.packing == PngPacking::kCompact) header.compression_level = kCompactCompression;
  if (form.packing == PngPacking::kQuick) header.compression_level = kQuickCompression;
  if (form.pixel_aspect) {
    header.has_phys = true;
    header.x_pixels_per_unit = static_cast<uint32_t>(form.pixel_aspect->x_pixels_per_unit);
    header.y_pixels_per_unit = static_cast<uint32_t>(form.pixel_aspect->y_pixels_per_unit);
  }

  std::string error;
  encoder_ = NewEncoder(error);
  if (encoder_ == nullptr) return Failed(error);
  if (!encoder_->encoders->start(encoder_->encoding, file_.stream(), header))
    return Failed(encoder_->Why());
  width_ = form.width;
  height_ = form.height;
  palette_size_ = header.palette_size;
  rows_ = 0;
  return {};
}

pc::Expected<void> PngRowWriter::WriteRow(std::span<const uint8_t> row) {
  if (error_) return pc::Fail(*error_);
  if (encoder_ == nullptr) return Failed("the PNG is not open");
  if (rows_ >= height_) return Failed("a row past the " + std::to_string(height_) + " it holds");
  if (row.size() != static_cast<std::size_t>(width_))
    return Failed("a row of " + std::to_string(row.size()) + " pixels, not " +
                  std::to_string(width_));
  // An index past the PLTE would be packed into other bits and show a wrong colour.
  if (const uint8_t highest = HighestIndexIn(row); highest >= palette_size_)
    return Failed("index " + std::to_string(highest) + " in row " + std::to_string(rows_) +
                  ", past the palette's " + std::to_string(palette_size_) + " entries");
  if (!encoder_->encoders->write_row(encoder_->encoding, row.data()))
    return Failed(encoder_->Why());
  ++rows_;
  return {};
}

pc::Expected<void> PngRowWriter::Commit() {
  if (error_) return pc::Fail(*error_);
  if (encoder_ == nullptr) return Failed("the PNG is not open");
  if (rows_ != height_)
    return Failed(std::to_string(rows_) + " of its " + std::to_string(height_) + " rows written");
  if (!encoder_->encoders->end(encoder_->encoding)) return Failed(encoder_->Why());
  encoder_.reset();
  if (auto committed = file_.Commit(); !committed) {
    error_ = committed.error().message;
    return committed;
  }
  return {};
}

pc::Expected<void> WritePng(const std::filesystem::path& path, const IndexedImage& image,
                            std::optional<pc::Frame::PixelAspect> pixel_aspect,
                            PngPacking packing) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return pc::Fail(path.string() + ": no picture to write (" + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + ")");
  const uint8_t highest = HighestIndexIn(image.pixels);
  PngRowWriter writer;
  if (auto opened = writer.Open(
          path, {image.width, image.height,
                 std::span(image.colours).first(std::size_t{highest} + 1), pixel_aspect, packing});
      !opened)
    return opened;
  const auto width = static_cast<std::size_t>(image.width);
  for (std::size_t at = 0; at < image.pixels.size(); at += width)
    if (auto written = writer.WriteRow(std::span(image.pixels).subspan(at, width)); !written)
      return written;
  return writer.Commit();
}

pc::Expected<void> WriteRgbPng(const std::filesystem::path& path, const RgbImage& image) {
  OutputFile file;
  if (auto opened = file.Open(path); !opened) return opened;
  return WriteRgbPng(std::move(file), image);
}

pc::Expected<void> WriteRgbPng(OutputFile file, const RgbImage& image) {
  const std::string where = file.target().string() + ": ";
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() !=
          3 * static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return pc::Fail(where + "no picture to write (" + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + ")");
  PngHeader header;
  header.width = static_cast<uint32_t>(image.width);
  header.height = static_cast<uint32_t>(image.height);
  header.bit_depth = 8;
  header.compression_level = kThumbnailCompression;
  header.rgb = true;
  std::string error;
  const std::unique_ptr<Encoder> encoder = NewEncoder(error);
  if (encoder == nullptr) return pc::Fail(where + error);
  const PngEncoders& encoders = *encoder->encoders;
  if (!encoders.start(encoder->encoding, file.stream(), header))
    return pc::Fail(where + encoder->Why());
  const std::size_t row_bytes = 3 * static_cast<std::size_t>(image.width);
  for (std::size_t at = 0; at < image.rgb.size(); at += row_bytes)
    if (!encoders.write_row(encoder->encoding, image.rgb.data() + at))
      return pc::Fail(where + encoder->Why());
  if (!encoders.end(encoder->encoding)) return pc::Fail(where + encoder->Why());
  return file.Commit();
}

}  // namespace host
