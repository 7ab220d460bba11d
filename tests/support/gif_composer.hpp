#pragma once
// A GIF read back with giflib's DGifSlurp and composed image by image as a viewer shows it:
// each image drawn over the canvas through its own or the global colour table, its
// transparent index leaving the pixel as it was, then disposed of as its graphics control
// says.

#include <gif_lib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct ComposedImage {
  int left, top, width, height;
  int delay = -1, disposal = -1, transparent = NO_TRANSPARENT_COLOR;
  bool local_table = false;
  int table_size = 0;
};

constexpr uint32_t kUnpaintedPixel = 0x070707;  // no fixture uses this grey

// Calls shown(image, canvas) after every image, the canvas as 0x00RRGGBB row by row; an
// empty string when the whole file decoded, else what went wrong.
template <typename Shown>
std::string ComposeGif(const std::filesystem::path& path, Shown&& shown) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return path.string() + ": " + GifErrorString(error);
  std::string problem;
  if (DGifSlurp(gif) != GIF_OK) problem = path.string() + ": " + GifErrorString(gif->Error);
  const int width = gif->SWidth, height = gif->SHeight;
  std::vector<uint32_t> canvas(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                               kUnpaintedPixel);
  std::vector<uint32_t> before;
  for (int i = 0; problem.empty() && i < gif->ImageCount; ++i) {
    const SavedImage& saved = gif->SavedImages[i];
    const GifImageDesc& desc = saved.ImageDesc;
    ComposedImage image{desc.Left, desc.Top, desc.Width, desc.Height};
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      image.delay = control.DelayTime;
      image.disposal = control.DisposalMode;
      image.transparent = control.TransparentColor;
    }
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    image.local_table = desc.ColorMap != nullptr;
    if (map == nullptr) {
      problem = path.string() + ": image " + std::to_string(i) + " has no colour table";
      break;
    }
    image.table_size = map->ColorCount;
    if (image.disposal == DISPOSE_PREVIOUS) before = canvas;
    for (int y = 0; y < desc.Height; ++y)
      for (int x = 0; x < desc.Width; ++x) {
        const int index = saved.RasterBits[y * desc.Width + x];
        const int cx = desc.Left + x, cy = desc.Top + y;
        if (index == image.transparent || cx >= width || cy >= height) continue;
        const GifColorType colour =
            index < map->ColorCount ? map->Colors[index] : GifColorType{7, 7, 7};
        canvas[static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(cx)] = static_cast<uint32_t>(colour.Red) << 16 |
                                               static_cast<uint32_t>(colour.Green) << 8 |
                                               colour.Blue;
      }
    shown(image, static_cast<const std::vector<uint32_t>&>(canvas));
    if (image.disposal == DISPOSE_BACKGROUND) {
      for (int y = desc.Top; y < desc.Top + desc.Height && y < height; ++y)
        for (int x = desc.Left; x < desc.Left + desc.Width && x < width; ++x)
          canvas[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)] = kUnpaintedPixel;
    } else if (image.disposal == DISPOSE_PREVIOUS) {
      canvas = before;
    }
  }
  DGifCloseFile(gif, &error);
  return problem;
}

}  // namespace testing_support
