/*
 * Checks an MZ executable completely before touching emulated memory, so a refused file leaves the
 * viewer as it was, then writes the command tail's prefix and the load module.
 */
#include "showpic/viewer_loader.hpp"

#include <string>

#include "platform/dos/mz_executable.hpp"

namespace showpic {

pc::Expected<void> LoadViewer(Viewer& viewer, std::span<const uint8_t> file,
                              std::string_view command_tail) {
  const auto exe = pc::ParseMzExecutable(file);
  if (!exe) return tl::unexpected(exe.error());
  if (auto fits = pc::CheckLoadModuleFits(*exe, pc::Pc::kLargestLoadModule); !fits) return fits;
  const auto module = exe->load_module;
  // A module of exactly kPictureDataOffset bytes passes, though it holds no picture data.
  if (module.size() < kPictureDataOffset)
    return pc::Fail("the load module has " + std::to_string(module.size()) +
                    " bytes, too few to hold the viewer's image up to its picture data (" +
                    std::to_string(kPictureDataOffset) + " bytes)");
  viewer.pc().CreateProgramSegmentPrefix(command_tail);
  viewer.memory().Place(pc::LinearAddress({viewer.segment(), 0}), module);
  return {};
}

}  // namespace showpic
