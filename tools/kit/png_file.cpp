#include "tools/kit/png_file.hpp"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "host/output/png_writer.hpp"

namespace tools::kit {

namespace {

struct MemoryReader {
  std::span<const uint8_t> file;
  std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->file.size() - reader->at < count) png_error(png, "the file ends early");
  std::memcpy(out, reader->file.data() + reader->at, count);
  reader->at += count;
}

void OnError(png_structp png, png_const_charp message) {
  auto* why = static_cast<std::string*>(png_get_error_ptr(png));
  *why = message;
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// libpng's state in plain data, so that its longjmp crosses no destructor.
struct Decoder {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Decoder() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The form every picture comes out in: palette indices a byte each, 8-bit grey levels, or 8-bit
// RGBA.
void SetOutputForm(Decoder& d, PngPicture& picture) {
  const int colour_type = png_get_color_type(d.png, d.info);
  picture.indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
  picture.grey = colour_type == PNG_COLOR_TYPE_GRAY && !png_get_valid(d.png, d.info, PNG_INFO_tRNS);
  if (picture.grey) {
    png_set_expand_gray_1_2_4_to_8(d.png);
    png_set_strip_16(d.png);
  } else if (picture.indexed) {
    png_colorp plte = nullptr;
    int entries = 0;
    png_get_PLTE(d.png, d.info, &plte, &entries);
    for (int i = 0; i < entries; ++i)
      picture.palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
    png_set_packing(d.png);  // 1, 2 and 4 bits to a byte each, indices kept
  } else {
    png_set_expand(d.png);
    png_set_strip_16(d.png);
    png_set_gray_to_rgb(d.png);
    png_set_add_alpha(d.png, 0xFF, PNG_FILLER_AFTER);
  }
}

// What the decoding writes into besides the picture: it lives outside the frames that
// libpng's longjmp leaves.
struct Scratch {
  std::vector<uint8_t> row;
  std::vector<std::vector<uint8_t>> blocks;  // rows read, see ReadRows
  std::array<std::vector<uint8_t>, PNG_INTERLACE_ADAM7_PASSES> passes;
};

// Rows are gathered in blocks of at most this size, so that the picture grows with the rows
// the file really holds without a vector that doubles, and is copied whole, as it grows. The
// size is the one from which the allocator maps blocks of their own (host/process.cpp), which
// go back to the system as soon as they are freed.
constexpr std::size_t kBlockBytes = std::size_t{32} << 20;

// Rows top first, each appended to the last block once libpng has decoded it.
void ReadRows(Decoder& d, PngPicture& picture, std::size_t row_bytes, Scratch& scratch) {
  std::vector<uint8_t>& row = scratch.row;
  row.resize(row_bytes);
  auto& blocks = scratch.blocks;
  const std::size_t rows_a_block = std::max<std::size_t>(1, kBlockBytes / row_bytes);
  for (int y = 0; y < picture.height; ++y) {
    png_read_row(d.png, row.data(), nullptr);
    if (blocks.empty() || blocks.back().size() + row_bytes > blocks.back().capacity()) {
      const auto rows_left = static_cast<std::size_t>(picture.height - y);
      blocks.emplace_back();
      blocks.back().reserve(std::min(rows_a_block, rows_left) * row_bytes);
    }
    blocks.back().insert(blocks.back().end(), row.begin(), row.end());
  }
}

// The blocks joined into one run of pixels, each freed once copied: the picture is held twice
// only a block at a time.
void JoinBlocks(std::vector<std::vector<uint8_t>>& blocks, std::vector<uint8_t>& pixels) {
  if (blocks.size() == 1) {
    pixels = std::move(blocks.front());
  } else {
    std::size_t total = 0;
    for (const auto& block : blocks) total += block.size();
    pixels.reserve(total);
    for (auto& block : blocks) {
      pixels.insert(pixels.end(), block.begin(), block.end());
      std::vector<uint8_t>().swap(block);  // frees it now (`= {}` would keep its memory)
    }
  }
  blocks.clear();
}

// An interlaced picture's seven passes, each kept as the small picture it is, then spread
// into place: the whole picture is allocated only once every pass was read.
void ReadPasses(Decoder& d, PngPicture& picture, std::size_t pixel_bytes, Scratch& scratch) {
  const auto width = static_cast<png_uint_32>(picture.width);
  const auto height = static_cast<png_uint_32>(picture.height);
  auto& passes = scratch.passes;
  std::vector<uint8_t>& row = scratch.row;
  for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
    const std::size_t columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
    if (columns == 0 || rows == 0) continue;  // libpng skips an empty pass
    // libpng writes a whole row's width; the pass fills its first columns.
    row.resize(static_cast<std::size_t>(width) * pixel_bytes);
    for (std::size_t r = 0; r < rows; ++r) {
      png_read_row(d.png, row.data(), nullptr);
      passes[pass].insert(passes[pass].end(), row.begin(),
                          row.begin() + static_cast<std::ptrdiff_t>(columns * pixel_bytes));
    }
  }
  picture.pixels.assign(pixel_bytes * width * height, 0);
  for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
    const std::size_t columns = PNG_PASS_COLS(width, pass);
    const uint8_t* from = passes[pass].data();
    for (std::size_t r = 0; r < PNG_PASS_ROWS(height, pass) && columns != 0; ++r) {
      const std::size_t y = PNG_ROW_FROM_PASS_ROW(r, pass);
      for (std::size_t c = 0; c < columns; ++c, from += pixel_bytes)
        std::memcpy(&picture.pixels[(y * width + PNG_COL_FROM_PASS_COL(c, pass)) * pixel_bytes],
                    from, pixel_bytes);
    }
    passes[pass].clear();
    passes[pass].shrink_to_fit();
  }
}

// Reads the header, asks `check_size`, then the pixels into `picture`; false when libpng gave
// up (OnError kept its reason) or the size was refused (`refused` says why). No object with a
// destructor lives in this frame past setjmp.
bool Decode(Decoder& d, MemoryReader& reader, PngPicture& picture, const PngSizeCheck& check_size,
            std::optional<std::string>& refused, Scratch& scratch) {
  if (setjmp(png_jmpbuf(d.png))) return false;
  png_set_read_fn(d.png, &reader, ReadFromMemory);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  png_set_crc_action(d.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
  png_set_user_limits(d.png, kLargestPngSide, kLargestPngSide);
  png_read_info(d.png, d.info);
  picture.width = static_cast<int>(png_get_image_width(d.png, d.info));
  picture.height = static_cast<int>(png_get_image_height(d.png, d.info));
  if (check_size) refused = check_size(picture.width, picture.height);
  if (refused) return false;
  SetOutputForm(d, picture);
  const bool interlaced = png_get_interlace_type(d.png, d.info) != PNG_INTERLACE_NONE;
  png_read_update_info(d.png, d.info);
  const std::size_t row_bytes = png_get_rowbytes(d.png, d.info);
  if (interlaced)
    ReadPasses(d, picture, row_bytes / static_cast<std::size_t>(picture.width), scratch);
  else
    ReadRows(d, picture, row_bytes, scratch);
  png_read_end(d.png, nullptr);
  return true;
}

}  // namespace

pc::Expected<PngPicture> ReadPng(std::span<const uint8_t> file, const PngSizeCheck& check_size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin()))
    return pc::Fail("is no PNG picture");
  // The size, from the header, before libpng: a picture past the limit is too large, not
  // damaged.
  static constexpr uint8_t kHeaderChunk[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (file.size() >= 24 && std::equal(kHeaderChunk, kHeaderChunk + 8, file.begin() + 8)) {
    const auto word = [&](std::size_t at) {
      return uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 | uint32_t{file[at + 2]} << 8 |
             file[at + 3];
    };
    const uint32_t width = word(16), height = word(20);
    if (width > kLargestPngSide || height > kLargestPngSide)
      return pc::Fail("is too large: " + std::to_string(width) + "x" + std::to_string(height) +
                      " pixels; the kit reads pictures of at most " +
                      std::to_string(kLargestPngSide) + " pixels a side");
  }
  std::string why;
  Decoder d;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, OnError, OnWarning);
  if (d.png == nullptr) return pc::Fail("out of memory reading the PNG");
  d.info = png_create_info_struct(d.png);
  if (d.info == nullptr) return pc::Fail("out of memory reading the PNG");
  MemoryReader reader{file};
  PngPicture picture;
  std::optional<std::string> refused;
  Scratch scratch;
  if (!Decode(d, reader, picture, check_size, refused, scratch)) {
    if (refused) return pc::Fail(std::move(*refused));
    return pc::Fail("is a damaged PNG picture: " + why);
  }
  JoinBlocks(scratch.blocks, picture.pixels);
  if (picture.indexed && picture.palette.empty())
    return pc::Fail("is an indexed PNG without a palette");
  return picture;
}

namespace {

host::PngRowWriter::Form IndexedForm(int width, int height, std::span<const pc::Rgb> palette) {
  host::PngRowWriter::Form form;
  form.width = width;
  form.height = height;
  form.palette = palette;
  form.packing = host::PngPacking::kSmallest;
  return form;
}

pc::Expected<void> WriteRows(host::PngRowWriter& writer, int width, int height,
                             std::span<const uint8_t> pixels) {
  for (int y = 0; y < height; ++y) {
    const auto row = pixels.subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                                    static_cast<std::size_t>(width));
    if (auto written = writer.WriteRow(row); !written) return written;
  }
  return writer.Commit();
}

}  // namespace

pc::Expected<void> WriteIndexedPng(const std::filesystem::path& path, int width, int height,
                                   std::span<const uint8_t> pixels,
                                   std::span<const pc::Rgb> palette) {
  host::PngRowWriter writer;
  if (auto opened = writer.Open(path, IndexedForm(width, height, palette)); !opened) return opened;
  return WriteRows(writer, width, height, pixels);
}

pc::Expected<void> WriteIndexedPng(host::OutputFile file, int width, int height,
                                   std::span<const uint8_t> pixels,
                                   std::span<const pc::Rgb> palette) {
  host::PngRowWriter writer;
  if (auto opened = writer.Open(std::move(file), IndexedForm(width, height, palette)); !opened)
    return opened;
  return WriteRows(writer, width, height, pixels);
}

}  // namespace tools::kit
