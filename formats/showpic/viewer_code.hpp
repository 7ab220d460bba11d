#pragma once
// Our picture viewer in 8086 code (dos/viewer.asm, assembled at build time): the bytes of the
// ViewerImage's code area from its entry at 952h, the rest of the area left zero. Every
// picture the builder writes carries it, so that the file shows itself under DOS.

#include <cstdint>
#include <span>

namespace showpic {

std::span<const uint8_t> ViewerCode();

}  // namespace showpic
