// The table of pcanimation.so (see animation_encoders.hpp): the GIF and WebP encoders, each
// call's exceptions turned into its one-line error at the border.

#include <exception>
#include <utility>

#include "host/program_module.hpp"
#include "host/record/animation_encoders.hpp"

namespace host {
namespace {

// Runs `step`; false with its exception's message when it throws.
template <typename Step>
bool Caught(std::string& error, Step&& step) {
  // Success leaves `error` as it was, so the return value is what tells the outcome.
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    // Something thrown that is no std::exception has no message to pass on.
    error = "the encoder failed";
  }
  return false;
}

bool EncodeGifImageCaught(const GifImageBlock& image, const GifGlobalTable* global,
                          EncodedGifImage& encoded, std::string& error) {
  // The assignment happens only after the encoder returns, so when the encoder throws, the
  // caller's `encoded` keeps its earlier value.
  return Caught(error, [&] { encoded = EncodeGifImage(image, global); });
}

bool GifFileStartCaught(int width, int height, const GifGlobalTable* global,
                        std::vector<uint8_t>& bytes, std::string& error) {
  return Caught(error, [&] { bytes = EncodeGifFileStart(width, height, global); });
}

bool GifFileEndCaught(std::vector<uint8_t>& bytes, std::string& error) {
  return Caught(error, [&] { bytes = EncodeGifFileEnd(); });
}

EncodedWebpImage EncodeWebpImageCaught(std::span<uint32_t> argb, int width, int height) {
  EncodedWebpImage encoded;
  // The error string belongs to the very object the step assigns. When the encoder returns, its
  // whole result, error included, replaces `encoded`; when it throws, the message stays in
  // `encoded.error` and the bytes are emptied.
  if (!Caught(encoded.error, [&] { encoded = EncodeLosslessWebp(argb, width, height); }))
    encoded.bytes.clear();
  return encoded;
}

bool WriteWebpAnimationCaught(std::span<const WebpAnimationFrame> frames, int width, int height,
                              std::FILE* stream, std::string& error) {
  // Failure comes in two ways: an exception, which Caught reports, or a text returned by the
  // writer. An empty returned text means success and also clears what `error` held before.
  return Caught(error, [&] { error = WriteWebpAnimation(frames, width, height, stream); }) &&
         error.empty();
}

}  // namespace
}  // namespace host

PC_MODULE_EXPORTS_ITS_INTERFACE

extern "C" __attribute__((visibility("default")))
const host::AnimationEncoders pc_animation_encoders{
    // The entries are matched by position, so they must follow the order of the members of
    // AnimationEncoders.
    host::EncodeGifImageCaught,  host::GifFileStartCaught,       host::GifFileEndCaught,
    host::EncodeWebpImageCaught, host::WriteWebpAnimationCaught,
};
