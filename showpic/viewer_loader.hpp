#pragma once
// Loading a showpic executable: the MZ load module (whatever the header's size) goes to
// the load segment as DOS would place it, with the program segment prefix and its command
// tail in front. Memory after the image is zero, as DOS leaves a program's free memory.

#include <span>
#include <string_view>

#include "platform/error.hpp"
#include "showpic/viewer.hpp"

namespace showpic {

// `command_tail` as DOS keeps it: usually a space, then the words (at most 126 characters).
// An error says what is wrong with the file, without the file's name.
pc::Expected<void> LoadViewer(Viewer& viewer, std::span<const uint8_t> file,
                              std::string_view command_tail);

}  // namespace showpic
