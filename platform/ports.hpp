#pragma once
// The I/O ports the machine answers and the programs use, with the few values that mean the
// same to every side that writes or reads them.

#include <cstdint>

namespace pc::ports {

// Interrupt controller and keyboard.
inline constexpr uint16_t kPicCommand = 0x20;
inline constexpr uint8_t kEndOfInterrupt = 0x20;  // the non-specific EOI command
inline constexpr uint16_t kKeyboardData = 0x60;
inline constexpr uint16_t kPortB = 0x61;
inline constexpr uint8_t kKeyboardAcknowledge = 0x80;  // port B bit 7, pulsed after a code

// Monochrome and Hercules adapter.
inline constexpr uint16_t kMonoCrtcIndex = 0x3B4;
inline constexpr uint16_t kMonoCrtcData = 0x3B5;
inline constexpr uint16_t kHerculesModeControl = 0x3B8;
inline constexpr uint8_t kHerculesGraphicsMode = 0x02;  // 3B8h bit 1
inline constexpr uint8_t kHerculesVideoEnable = 0x08;   // 3B8h bit 3
inline constexpr uint16_t kMonoStatus = 0x3BA;
inline constexpr uint8_t kHerculesRetrace = 0x80;  // 3BAh bit 7, only on a Hercules card
inline constexpr uint16_t kHerculesConfig = 0x3BF;
inline constexpr uint8_t kHerculesAllowGraphics = 0x01;  // 3BFh bit 0

// VGA sequencer, DAC and graphics controller.
inline constexpr uint16_t kSequencerIndex = 0x3C4;
inline constexpr uint16_t kSequencerData = 0x3C5;
inline constexpr uint8_t kMapMaskRegister = 0x02;  // sequencer register: planes written
inline constexpr uint16_t kPelMask = 0x3C6;
inline constexpr uint16_t kDacReadIndex = 0x3C7;
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;
inline constexpr uint16_t kGraphicsIndex = 0x3CE;
inline constexpr uint16_t kGraphicsData = 0x3CF;
inline constexpr uint8_t kReadMapSelectRegister = 0x04;  // graphics register: plane read

// Colour CRTC and input status.
inline constexpr uint16_t kCrtcIndex = 0x3D4;
inline constexpr uint16_t kCrtcData = 0x3D5;
inline constexpr uint16_t kInputStatus = 0x3DA;

}  // namespace pc::ports
