#include "platform/pc.hpp"

#include "platform/bios/bios_data_area.hpp"
#include "platform/hex.hpp"
#include "platform/ports.hpp"

namespace pc {

namespace {
constexpr uint8_t kKeyboardVector = 9;
}  // namespace

const VideoAdapter& PcAccess::video() const {
  return pc_->video();
}
int64_t PcAccess::now_ns() const {
  return pc_->now_ns();
}
uint64_t PcAccess::refreshes_taken() const {
  return pc_->refreshes_taken();
}
void PcAccess::PressScanCode(uint8_t code) const {
  pc_->PressScanCode(code);
}

Pc::Pc(Config config, HostSeam& host)
    : config_(std::move(config)), costs_(ScaledCosts(config_.speed)), host_(host) {
  video_.SetEgaColours(config_.machine->ega_colours);
  video_.SetRefreshTiming(config_.machine->refresh_timing);
  video_.SetMonitor(config_.machine->monitor);
  video_.SetMonoTint(config_.mono_tint);
  memory_.AttachVideo(&video_);
  Boot();
}

void Pc::Boot() {
  // Every vector points at an IRET until something claims it; vector 9 at the BIOS handler.
  RegisterNativeCode(rom::kReturnFromInterrupt, [] {});
  for (uint8_t v = 0; v < 255; ++v)
    memory_.WriteFarPtr({0, uint16_t(v * 4)}, rom::kReturnFromInterrupt);
  memory_.WriteFarPtr({0, 0x3FC}, rom::kReturnFromInterrupt);
  RegisterNativeCode(rom::kKeyboardInterruptHandler, [this] { BiosKeyboardHandler(); });
  memory_.WriteFarPtr({0, kKeyboardVector * 4}, rom::kKeyboardInterruptHandler);

  memory_.Write16(bda::At(bda::kKeyBufferStartPtr), bda::kKeyBufferFirst);
  memory_.Write16(bda::At(bda::kKeyBufferEndPtr), bda::kKeyBufferEnd);
  memory_.Write16(bda::At(bda::kKeyBufferHead), bda::kKeyBufferFirst);
  memory_.Write16(bda::At(bda::kKeyBufferTail), bda::kKeyBufferFirst);
  if (config_.machine->has_video_rom) memory_.Write16(rom::kVideoRomSignature, 0xAA55);
  for (uint16_t i = 0; i < 3; ++i)
    memory_.Write8(rom::kStaticFunctionalityTable.Plus(i), config_.machine->static_table[i]);

  // The machine is at the DOS prompt, in its start mode, when the program starts; the clock
  // starts with the program, so none of this costs time.
  video_.SetMode(config_.machine->start_mode);
  memory_.Write8(bda::At(bda::kVideoMode), config_.machine->start_mode);
  memory_.Write16(bda::At(bda::kTextColumns), 80);
  memory_.Write8(bda::At(bda::kTextRowsMinusOne), 24);
  memory_.Write16(bda::At(bda::kCrtcPort),
                  config_.machine->start_mode == 0x07 ? ports::kMonoCrtcIndex : ports::kCrtcIndex);
  next_retrace_ns_ = video_.refresh_period_ns();
  ShowPrompt();
}

void Pc::Spend(int64_t cost_ns) {
  AdvanceTo(now_ns_ + cost_ns);
  DeliverPendingKeys();
}

void Pc::AdvanceTo(int64_t target_ns) {
  while (next_retrace_ns_ <= target_ns) {
    now_ns_ = last_retrace_ns_ = next_retrace_ns_;
    // The period of the mode in force now governs the next retrace; a mode set therefore
    // changes the rate from the retrace after the next one it would have had.
    next_retrace_ns_ += video_.refresh_period_ns();
    const uint64_t index = refreshes_taken_++;
    host_.OnRetrace(PcAccess(*this), index);
  }
  now_ns_ = target_ns;
}

bool Pc::InVerticalRetrace() const {
  return last_retrace_ns_ >= 0 && now_ns_ - last_retrace_ns_ < kVerticalRetraceNs;
}

void Pc::WaitRetraceStart() {
  // Waits out a retrace in progress, then for the next one to begin: the next retrace start
  // strictly after now.
  AdvanceTo(next_retrace_ns_);
  DeliverPendingKeys();
}

void Pc::EnableInterrupts() {
  interrupts_enabled_ = true;
  DeliverPendingKeys();
}

uint8_t Pc::In(uint16_t port) {
  Spend(costs_.port_access_ns);
  switch (port) {
    case ports::kKeyboardData:
      return keyboard_data_;
    case ports::kPortB:
      return port_b_;
    case ports::kInputStatus:
      // bit 3: vertical retrace; bit 0: display disabled (true during the retrace too)
      return InVerticalRetrace() ? 0x09 : 0x00;
    case ports::kMonoStatus:
      // Only a Hercules card sets bit 7, during its vertical retrace.
      if (config_.machine->port_3ba_bit7 == RetraceStatus::kHerculesToggles && InVerticalRetrace())
        return ports::kHerculesRetrace;
      return 0x00;
    default:
      return video_.In(port);
  }
}

void Pc::Out(uint16_t port, uint8_t value) {
  Spend(costs_.port_access_ns);
  if (port_write_observer_) port_write_observer_(port, value);
  switch (port) {
    case ports::kPortB:
      port_b_ = value;
      break;
    case ports::kPicCommand:
      if (value == ports::kEndOfInterrupt) keyboard_irq_in_service_ = false;
      break;
    default:
      video_.Out(port, value);
      break;
  }
}

void Pc::CrtcWrite(uint8_t index, uint8_t value) {
  Out(ports::kCrtcIndex, index);
  Out(ports::kCrtcData, value);
}

uint8_t Pc::CrtcRead(uint8_t index) {
  Out(ports::kCrtcIndex, index);
  return In(ports::kCrtcData);
}

void Pc::RegisterNativeCode(FarPtr entry, std::function<void()> code) {
  native_code_[entry.Packed()] = std::move(code);
}

bool Pc::CallFar(FarPtr target) {
  const auto it = native_code_.find(target.Packed());
  if (it == native_code_.end()) {
    Warn("unknown-code", "a call to " + HexAddress(target) +
                             " reaches no code this machine knows; it does nothing");
    return false;
  }
  it->second();
  return true;
}

void Pc::RaiseInterrupt(uint8_t vector) {
  const bool was_enabled = interrupts_enabled_;
  interrupts_enabled_ = false;
  const FarPtr handler = memory_.ReadFarPtr({0, static_cast<uint16_t>(vector * 4)});
  const bool ran = CallFar(handler);
  if (!ran && vector == kKeyboardVector) keyboard_irq_in_service_ = false;
  interrupts_enabled_ = was_enabled;  // IRET restores the flags
}

void Pc::DeliverPendingKeys() {
  if (processor_takes_interrupts_) return;
  while (interrupts_enabled_ && !keyboard_irq_in_service_ && !pending_scan_codes_.empty()) {
    keyboard_data_ = pending_scan_codes_.front();
    pending_scan_codes_.pop_front();
    keyboard_irq_in_service_ = true;
    RaiseInterrupt(kKeyboardVector);
    if (keyboard_irq_in_service_) {
      // A handler that never signals the end of the interrupt would block the keyboard for
      // the rest of the run; the controller lets the next key in anyway.
      Warn("no-eoi", "the keyboard interrupt handler did not signal the end of the interrupt");
      keyboard_irq_in_service_ = false;
    }
  }
}

int64_t Pc::NextRetraceSignalChangeNs() const {
  return InVerticalRetrace() ? last_retrace_ns_ + kVerticalRetraceNs : next_retrace_ns_;
}

bool Pc::KeyboardInterruptDue() {
  if (pending_scan_codes_.empty()) return false;
  if (keyboard_irq_in_service_ && refreshes_taken_ > keyboard_irq_since_refresh_ + 1) {
    Warn("no-eoi", "the keyboard interrupt handler did not signal the end of the interrupt");
    keyboard_irq_in_service_ = false;
  }
  return !keyboard_irq_in_service_;
}

void Pc::AcceptKeyboardInterrupt() {
  keyboard_data_ = pending_scan_codes_.front();
  pending_scan_codes_.pop_front();
  keyboard_irq_in_service_ = true;
  keyboard_irq_since_refresh_ = refreshes_taken_;
}

void Pc::Warn(std::string_view kind, const std::string& message) {
  if (warned_kinds_.insert(std::string(kind)).second) host_.OnWarning(message);
}

}  // namespace pc
