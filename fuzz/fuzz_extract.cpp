// showpic --extract on any file: the picture decoded from the load module without the
// viewer. Every picture comes out as `height` lines of `width` pixels, the first pass's
// highest index is the highest any line holds, or the refusal says why.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/showpic/picture_extract.hpp"
#include "platform/dos/mz_executable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = pc::ParseMzExecutable({data, size});
  const auto* exe = parsed ? &*parsed : nullptr;
  if (exe == nullptr) return 0;
  const auto picture = formats::PictureExtract::Open(exe->load_module);
  if (!picture) {
    if (picture.error().message.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const formats::PictureForm& form = picture->form();
  if (form.width == 0 || form.height == 0) std::abort();
  int rows = 0;
  uint8_t highest = 0;
  const formats::ExtractResult decoded = picture->Decode([&](std::span<const uint8_t> row) {
    if (row.size() != static_cast<std::size_t>(form.width)) std::abort();
    highest = std::max(highest, *std::max_element(row.begin(), row.end()));
    ++rows;
    return true;
  });
  if (rows != form.height || highest > form.highest_possible_index ||
      picture->HighestIndex() != highest || picture->DataEndEarly() != decoded.data_ended_early)
    std::abort();
  return 0;
}
