#include "showpic/viewer_loader.hpp"

#include <variant>

#include "platform/dos/mz_executable.hpp"

namespace showpic {

std::optional<ViewerLoadError> LoadViewer(Viewer& viewer, std::span<const uint8_t> file,
                                          std::string_view command_tail) {
  auto parsed = pc::ParseMzExecutable(file);
  if (const auto* error = std::get_if<pc::MzError>(&parsed)) return ViewerLoadError{error->message};
  const auto module = std::get<pc::MzExecutable>(parsed).load_module;
  if (module.size() < kPictureDataOffset)
    return ViewerLoadError{"the load module has " + std::to_string(module.size()) +
                           " bytes, too few to hold the viewer's image up to its picture data (" +
                           std::to_string(kPictureDataOffset) + " bytes)"};
  viewer.pc().CreateProgramSegmentPrefix(command_tail);
  viewer.memory().Place(pc::LinearAddress({viewer.segment(), 0}), module);
  return std::nullopt;
}

}  // namespace showpic
