// Where the picture data begin: on the first paragraph boundary after the stack area,
// whatever the file stores in dataOffset.

#include "showpic/viewer.hpp"

namespace showpic {

void NormaliseDataOffset(Viewer& viewer) {
  constexpr uint16_t kStackAreaStart = 0x10B0, kStackAreaEnd = 0x12B0;
  uint16_t offset = kStackAreaEnd;
  const uint16_t misalignment = kStackAreaStart % 16;
  if (misalignment != 0) offset = static_cast<uint16_t>(offset + 16 - misalignment);
  viewer.SetWord(field::kDataOffset, offset);
}

}  // namespace showpic
