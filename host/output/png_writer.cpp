#include "host/output/png_writer.hpp"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

namespace host {

// Plain data only: libpng longjmps out of its calls on errors, and the functions below that
// catch it hold no object with a destructor.
struct PngRowWriter::Encoder {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* stream = nullptr;
  int write_error = 0;  // errno of a write that failed
  char error[200] = {};

  Encoder() = default;
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  ~Encoder() {
    if (png != nullptr) png_destroy_write_struct(&png, &info);
  }
};

namespace {

using Encoder = PngRowWriter::Encoder;

constexpr int kRecordingCompression = 3;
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

struct Header {
  png_uint_32 width, height;
  png_color palette[256];
  int palette_size;
  bool has_phys;
  png_uint_32 x_pixels_per_unit, y_pixels_per_unit;
  int bit_depth;          // 1, 2, 4 or 8; the rows hold one pixel a byte whatever it is
  int compression_level;  // zlib's, 1 to 9
  bool rgb;               // three bytes a pixel and no palette
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* encoder = static_cast<Encoder*>(png_get_error_ptr(png));
  if (encoder->write_error != 0) {
    const std::string why = WhyWriteFailed(encoder->write_error);  // gone before the jump
    std::snprintf(encoder->error, sizeof encoder->error, "cannot write: %s", why.c_str());
  } else {
    std::snprintf(encoder->error, sizeof encoder->error, "%s", message);
  }
  png_longjmp(png, 1);
}

// libpng's own writer says only "Write Error"; this one keeps the reason (a full disk).
void WriteToStream(png_structp png, png_bytep data, png_size_t count) {
  auto* encoder = static_cast<Encoder*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fwrite(data, 1, count, encoder->stream) == count) return;
  encoder->write_error = errno != 0 ? errno : EIO;
  png_error(png, "cannot write");
}

void FlushStream(png_structp png) {
  auto* encoder = static_cast<Encoder*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fflush(encoder->stream) == 0) return;
  encoder->write_error = errno != 0 ? errno : EIO;
  png_error(png, "cannot write");
}

void OnPngWarning(png_structp, png_const_charp) {}

// Each of these returns false with encoder.error set when libpng fails.

bool StartPng(Encoder& encoder, std::FILE* stream, const Header& header) {
  encoder.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoder, OnPngError, OnPngWarning);
  if (encoder.png != nullptr) encoder.info = png_create_info_struct(encoder.png);
  if (encoder.info == nullptr) {
    std::snprintf(encoder.error, sizeof encoder.error, "cannot start the PNG encoder");
    return false;
  }
  png_structp png = encoder.png;
  png_infop info = encoder.info;
  encoder.stream = stream;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &encoder, WriteToStream, FlushStream);
  png_set_IHDR(png, info, header.width, header.height, header.bit_depth,
               header.rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!header.rgb) png_set_PLTE(png, info, header.palette, header.palette_size);
  if (header.has_phys)
    png_set_pHYs(png, info, header.x_pixels_per_unit, header.y_pixels_per_unit,
                 PNG_RESOLUTION_UNKNOWN);
  // Indexed pictures compress best, and fastest, unfiltered; scaled ones are smooth, which the
  // Paeth filter suits.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, header.rgb ? PNG_FILTER_PAETH : PNG_FILTER_NONE);
  png_set_compression_level(png, header.compression_level);
  png_write_info(png, info);
  if (header.bit_depth < 8) png_set_packing(png);  // libpng packs the bytes into the depth
  return true;
}

bool WriteRowOf(Encoder& encoder, const uint8_t* row) {
  if (setjmp(png_jmpbuf(encoder.png))) return false;
  png_write_row(encoder.png, row);
  return true;
}

bool EndPng(Encoder& encoder) {
  if (setjmp(png_jmpbuf(encoder.png))) return false;
  png_write_end(encoder.png, encoder.info);
  return true;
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
  Header header{};
  header.width = static_cast<png_uint_32>(form.width);
  header.height = static_cast<png_uint_32>(form.height);
  header.palette_size = static_cast<int>(form.palette.size());
  for (std::size_t i = 0; i < form.palette.size(); ++i)
    header.palette[i] = png_color{form.palette[i].red, form.palette[i].green, form.palette[i].blue};
  header.bit_depth = 8;
  // Recordings write thousands of frames: fast compression, still far smaller than raw.
  header.compression_level = kRecordingCompression;
  if (form.packing != PngPacking::kRecording)
    header.bit_depth = SmallestBitDepth(header.palette_size - 1);
  if (form.packing == PngPacking::kSmallest) header.compression_level = Z_BEST_COMPRESSION;
  if (form.packing == PngPacking::kCompact) header.compression_level = kCompactCompression;
  if (form.packing == PngPacking::kQuick) header.compression_level = kQuickCompression;
  if (form.pixel_aspect) {
    header.has_phys = true;
    header.x_pixels_per_unit = static_cast<png_uint_32>(form.pixel_aspect->x_pixels_per_unit);
    header.y_pixels_per_unit = static_cast<png_uint_32>(form.pixel_aspect->y_pixels_per_unit);
  }

  encoder_ = std::make_unique<Encoder>();
  if (!StartPng(*encoder_, file_.stream(), header)) return Failed(encoder_->error);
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
  if (!WriteRowOf(*encoder_, row.data())) return Failed(encoder_->error);
  ++rows_;
  return {};
}

pc::Expected<void> PngRowWriter::Commit() {
  if (error_) return pc::Fail(*error_);
  if (encoder_ == nullptr) return Failed("the PNG is not open");
  if (rows_ != height_)
    return Failed(std::to_string(rows_) + " of its " + std::to_string(height_) + " rows written");
  if (!EndPng(*encoder_)) return Failed(encoder_->error);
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
  Header header{};
  header.width = static_cast<png_uint_32>(image.width);
  header.height = static_cast<png_uint_32>(image.height);
  header.bit_depth = 8;
  header.compression_level = kThumbnailCompression;
  header.rgb = true;
  Encoder encoder;
  if (!StartPng(encoder, file.stream(), header)) return pc::Fail(where + encoder.error);
  const std::size_t row_bytes = 3 * static_cast<std::size_t>(image.width);
  for (std::size_t at = 0; at < image.rgb.size(); at += row_bytes)
    if (!WriteRowOf(encoder, image.rgb.data() + at)) return pc::Fail(where + encoder.error);
  if (!EndPng(encoder)) return pc::Fail(where + encoder.error);
  return file.Commit();
}

}  // namespace host
