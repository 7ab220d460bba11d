#include "host/record/webp_image_encoder.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cerrno>
#include <cstring>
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
struct MuxDelete {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
struct DataClear {
  void operator()(WebPData* data) const { WebPDataClear(data); }
};

constexpr uint32_t kOpaqueBlack = 0xFF000000;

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

std::string WriteWebpAnimation(std::span<const WebpAnimationFrame> frames, int width, int height,
                               std::FILE* stream) {
  const std::unique_ptr<WebPMux, MuxDelete> mux(WebPMuxNew());
  if (!mux) return "out of memory";
  for (const WebpAnimationFrame& frame : frames) {
    WebPMuxFrameInfo info{};
    info.bitstream = {frame.image.data(), frame.image.size()};
    info.x_offset = frame.left;
    info.y_offset = frame.top;
    info.duration = frame.duration_ms;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    info.blend_method = frame.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
    if (WebPMuxPushFrame(mux.get(), &info, 0) != WEBP_MUX_OK) return "cannot add a frame";
  }
  const WebPMuxAnimParams loop_forever{kOpaqueBlack, 0};
  if (WebPMuxSetCanvasSize(mux.get(), width, height) != WEBP_MUX_OK ||
      WebPMuxSetAnimationParams(mux.get(), &loop_forever) != WEBP_MUX_OK)
    return "cannot describe the animation";
  WebPData assembled;
  WebPDataInit(&assembled);
  const std::unique_ptr<WebPData, DataClear> assembled_owner(&assembled);
  if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) return "cannot assemble the file";
  if (std::fwrite(assembled.bytes, 1, assembled.size, stream) != assembled.size)
    return std::string("cannot write: ") + std::strerror(errno);
  return {};
}

}  // namespace host
