// showpic --extract on any file: the picture decoded from the load module without the
// viewer. Every result is a complete image of the size the header gives, or an error text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <variant>

#include "host/showpic/picture_extract.hpp"
#include "platform/dos/mz_executable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = pc::ParseMzExecutable({data, size});
  const auto* exe = parsed ? &*parsed : nullptr;
  if (exe == nullptr) return 0;
  const auto extracted = host::ExtractPicture(exe->load_module);
  if (extracted) {
    const auto& image = extracted->image;
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
      std::abort();
  } else if (extracted.error().message.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
