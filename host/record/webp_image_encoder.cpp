#include "host/record/webp_image_encoder.hpp"

#include <webp/encode.h>

#include <cstdlib>
#include <memory>

namespace host {
namespace {

// The lossless effort. Method 0 skips the analysis that finds the palette's best use and
// gives files three times larger for no less time; above method 1 and quality 0 the time
// grows much faster than the file shrinks (methods 2 and 3 save 3 % for as much time or more,
// quality 25 saves 6 % for half as much again). The image hints and exact make no measurable
// difference: most of the time goes into work done for every pixel whatever the settings.
constexpr int kMethod = 1;
constexpr float kQuality = 0;

const char* Describe(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION:
      return "the picture is too large";
    default:
      return "the encoder failed";
  }
}

struct PictureFree {
  void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};
struct WriterClear {
  void operator()(WebPMemoryWriter* writer) const { WebPMemoryWriterClear(writer); }
};

}  // namespace

EncodedWebpImage EncodeLosslessWebp(std::span<uint32_t> argb, int width, int height) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) return {{}, "the encoder's version does not match"};
  config.lossless = 1;
  config.method = kMethod;
  config.quality = kQuality;
  config.exact = 1;         // every pixel is opaque: nothing to clean up under transparency
  config.thread_level = 0;  // the frames themselves run in parallel; one thread each

  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return {{}, "the encoder's version does not match"};
  picture.use_argb = 1;
  picture.width = width;
  picture.height = height;
  picture.argb = argb.data();  // a view: the pixels stay the caller's
  picture.argb_stride = width;
  const std::unique_ptr<WebPPicture, PictureFree> picture_owner(&picture);

  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  const std::unique_ptr<WebPMemoryWriter, WriterClear> writer_owner(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;

  if (!WebPEncode(&config, &picture)) return {{}, Describe(picture.error_code)};
  return {{writer.mem, writer.mem + writer.size}, {}};
}

}  // namespace host
