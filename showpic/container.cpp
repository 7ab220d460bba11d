// Where the picture data begin: on the first paragraph boundary after the stack area,
// whatever the file stores in dataOffset.

#include "showpic/viewer.hpp"

namespace showpic {

void NormaliseDataOffset(Viewer& viewer) {
  const Field& stack = field::kStack;
  auto offset = static_cast<uint16_t>(stack.end());
  const uint16_t misalignment = stack.offset % 16;
  if (misalignment != 0) offset = static_cast<uint16_t>(offset + 16 - misalignment);
  viewer.SetWord(field::kDataOffset, offset);
}

}  // namespace showpic
