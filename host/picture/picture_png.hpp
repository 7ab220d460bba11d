#pragma once
// A program file's picture as an indexed PNG at its own size, as `showpic --extract` writes
// one: the palette up to the highest index used, in the fewest bits that hold it, a line at a
// time, so that neither pass over the lines holds the picture.

#include <filesystem>

#include "host/picture/program_picture.hpp"
#include "platform/error.hpp"

namespace host {

// The error names the target (the output could not be written); the result says what was
// unusual in the picture's lines, which the file shows as the viewer would.
pc::Expected<formats::ExtractResult> WritePicturePng(const ProgramPicture& picture,
                                                     const std::filesystem::path& target);

}  // namespace host
