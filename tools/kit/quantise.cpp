// Quantise over libimagequant, and the exact palette of images with few colours.

#include "tools/kit/quantise.hpp"

#include <libimagequant.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "tools/kit/pixel_colours.hpp"

// libimagequant runs its loops on OpenMP; Debian builds it with GCC's libgomp, which the kit
// links. Its two calls are declared here because omp.h is GCC's own header, which another
// compiler does not find.
extern "C" {
int omp_get_max_threads(void);
void omp_set_num_threads(int threads);
}

namespace tools::kit {

namespace {

// libimagequant's k-means and remapping sum per-thread results in an order that depends on
// the thread count, so the palette would depend on the machine. The setting is the calling
// thread's own (the OpenMP runtime keeps it per thread), and is put back afterwards.
class OneOpenMpThread {
 public:
  OneOpenMpThread() : saved_(omp_get_max_threads()) { omp_set_num_threads(1); }
  ~OneOpenMpThread() { omp_set_num_threads(saved_); }
  OneOpenMpThread(const OneOpenMpThread&) = delete;
  OneOpenMpThread& operator=(const OneOpenMpThread&) = delete;

 private:
  int saved_;
};

template <auto Destroy>
struct LiqDelete {
  template <typename T>
  void operator()(T* p) const {
    Destroy(p);
  }
};
using LiqAttr = std::unique_ptr<liq_attr, LiqDelete<liq_attr_destroy>>;
using LiqImage = std::unique_ptr<liq_image, LiqDelete<liq_image_destroy>>;
using LiqResult = std::unique_ptr<liq_result, LiqDelete<liq_result_destroy>>;

constexpr int kFewestColours = 2;
constexpr int kMostColours = 256;

formats::IndexedImage EmptyIndexed(const RgbaImage& image) {
  formats::IndexedImage out{
      static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height), {}};
  out.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  return out;
}

// The image with its own colours when they and the fixed ones fit; nothing when they do not.
std::optional<PalettedImage> ExactPalette(const RgbaImage& image, const QuantiseOptions& options) {
  PalettedImage out{EmptyIndexed(image), {}};
  std::unordered_map<uint32_t, uint8_t> index_of;
  const auto add = [&](pc::Rgb c) {
    if (index_of.try_emplace(ColourKey(c), static_cast<uint8_t>(out.palette.size())).second)
      out.palette.push_back(c);
  };
  for (const pc::Rgb& c : options.fixed_colours) add(c);
  const auto most = static_cast<std::size_t>(options.max_colours);
  for (std::size_t i = 0; i < out.image.pixels.size(); ++i) {
    const pc::Rgb c = ShownColour(image, i);
    const auto found = index_of.find(ColourKey(c));
    if (found != index_of.end()) {
      out.image.pixels[i] = found->second;
      continue;
    }
    if (out.palette.size() == most) return std::nullopt;
    out.image.pixels[i] = static_cast<uint8_t>(out.palette.size());
    add(c);
  }
  return out;
}

std::string LiqFailure(const char* step, liq_error error) {
  return std::string("the colour quantiser failed to ") + step + " (libimagequant error " +
         std::to_string(static_cast<int>(error)) + ")";
}

pc::Expected<PalettedImage> QuantiseWithLibimagequant(const RgbaImage& image,
                                                      const QuantiseOptions& options) {
  const OneOpenMpThread one_thread;
  // Opaque pixels, each as it shows over black.
  std::vector<uint8_t> opaque(image.rgba.size());
  for (std::size_t i = 0; i < opaque.size() / 4; ++i) {
    const pc::Rgb c = ShownColour(image, i);
    opaque[4 * i] = c.red;
    opaque[4 * i + 1] = c.green;
    opaque[4 * i + 2] = c.blue;
    opaque[4 * i + 3] = 0xFF;
  }
  const LiqAttr attr(liq_attr_create());
  if (!attr) return pc::Fail("the colour quantiser could not start: out of memory");
  if (const liq_error e = liq_set_max_colors(attr.get(), options.max_colours); e != LIQ_OK)
    return pc::Fail(LiqFailure("take the colour count", e));
  const LiqImage liq_image(
      liq_image_create_rgba(attr.get(), opaque.data(), image.width, image.height, 0));
  if (!liq_image) return pc::Fail("the colour quantiser cannot take the image");
  // libimagequant gives fixed colours back exactly, in its palette.
  for (const pc::Rgb& c : options.fixed_colours)
    if (const liq_error e =
            liq_image_add_fixed_color(liq_image.get(), liq_color{c.red, c.green, c.blue, 255});
        e != LIQ_OK)
      return pc::Fail(LiqFailure("take a fixed colour", e));
  liq_result* made = nullptr;
  if (const liq_error e = liq_image_quantize(liq_image.get(), attr.get(), &made); e != LIQ_OK)
    return pc::Fail(LiqFailure("choose the colours", e));
  const LiqResult result(made);

  PalettedImage out{EmptyIndexed(image), {}};
  const float dither_level = options.dither == Dither::kFloydSteinberg ? 1.0f : 0.0f;
  if (const liq_error e = liq_set_dithering_level(result.get(), dither_level); e != LIQ_OK)
    return pc::Fail(LiqFailure("set the dither", e));
  if (const liq_error e = liq_write_remapped_image(
          result.get(), liq_image.get(), out.image.pixels.data(), out.image.pixels.size());
      e != LIQ_OK)
    return pc::Fail(LiqFailure("map the image", e));
  // The palette is final only after the remapping.
  const liq_palette* palette = liq_get_palette(result.get());
  for (unsigned i = 0; i < palette->count; ++i)
    out.palette.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
  if (options.dither == Dither::kOrdered)
    out.image = MapToPalette(image, out.palette, Dither::kOrdered);
  return out;
}

}  // namespace

pc::Expected<void> CheckImage(const RgbaImage& image) {
  if (image.width < 1 || image.height < 1 || image.width > kLargestImageSide ||
      image.height > kLargestImageSide)
    return pc::Fail("an image of " + std::to_string(image.width) + " x " +
                    std::to_string(image.height) + " pixels: from 1 to " +
                    std::to_string(kLargestImageSide) + " a side can be quantised");
  const std::size_t bytes =
      4 * static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (image.rgba.size() != bytes)
    return pc::Fail("an image of " + std::to_string(image.width) + " x " +
                    std::to_string(image.height) + " pixels with " +
                    std::to_string(image.rgba.size()) + " bytes; it needs " +
                    std::to_string(bytes));
  return {};
}

pc::Expected<PalettedImage> Quantise(const RgbaImage& image, const QuantiseOptions& options) {
  if (auto checked = CheckImage(image); !checked) return tl::unexpected(checked.error());
  if (options.max_colours < kFewestColours || options.max_colours > kMostColours)
    return pc::Fail(std::to_string(options.max_colours) + " colours asked: from " +
                    std::to_string(kFewestColours) + " to " + std::to_string(kMostColours) +
                    " can be");
  if (options.fixed_colours.size() > static_cast<std::size_t>(options.max_colours))
    return pc::Fail(std::to_string(options.fixed_colours.size()) +
                    " fixed colours, more than the " + std::to_string(options.max_colours) +
                    " colours asked");
  if (auto exact = ExactPalette(image, options)) return std::move(*exact);
  return QuantiseWithLibimagequant(image, options);
}

}  // namespace tools::kit
