// Tile wipes: the screen as 10 rows of 16 tiles of 20x20 pixels, drawn one tile per frame in
// the order of a 160-byte table (high nibble the tile row, low nibble the column).

#include "intro/intro.hpp"

namespace intro {

namespace f = field;

namespace {
constexpr uint16_t kTilesPerTable = 160;
constexpr int kTileRows = 10, kTileSize = 20, kRowBytes = 320;
constexpr pc::FarPtr kScreen{0xA000, 0x0000};

// Offset of the tile's top-left pixel, or -1 for a row nibble of 10-15: such a tile would
// lie below the screen, so it is not drawn (its frame still passes).
int TileOffset(uint8_t code) {
  const int row = code >> 4, column = code & 0x0F;
  if (row >= kTileRows) return -1;
  return row * kTileSize * kRowBytes + column * kTileSize;
}

}  // namespace

void RunTileOrder(Intro& intro, const Field& table) {
  intro.SetWord(f::kTileCounter, 0);
  do {
    const uint8_t code = intro.Byte(table, intro.Word(f::kTileCounter));
    if (intro.Byte(f::kTileMode) == 0) {
      CopyTile(intro, code);
    } else {
      ClearTile(intro, code);
    }
    intro.pc().WaitRetraceStart();
    intro.SetWord(f::kTileCounter, static_cast<uint16_t>(intro.Word(f::kTileCounter) + 1));
  } while (intro.Word(f::kTileCounter) != kTilesPerTable);
}

void CopyTile(Intro& intro, uint8_t code) {
  const int offset = TileOffset(code);
  if (offset < 0) return;
  for (int k = 0; k < kTileSize; ++k) {
    const uint32_t at = static_cast<uint32_t>(offset + k * kRowBytes);
    intro.memory().Copy(intro.At(f::kPicturePixels, at), kScreen.Plus(at), kTileSize);
  }
}

void ClearTile(Intro& intro, uint8_t code) {
  const int offset = TileOffset(code);
  if (offset < 0) return;
  for (int k = 0; k < kTileSize; ++k)
    for (int x = 0; x < kTileSize; ++x)
      intro.memory().Write8(kScreen.Plus(static_cast<uint32_t>(offset + k * kRowBytes + x)), 0);
}

void RevealByTiles(Intro& intro) {
  LoadPicturePalette(intro);
  intro.SetByte(f::kTileMode, 0);
  RunTileOrder(intro, f::kEntryTileOrder);
}

void EraseByTiles(Intro& intro) {
  intro.SetByte(f::kTileMode, 1);
  RunTileOrder(intro, f::kExitTileOrder);
}

}  // namespace intro
