#pragma once
// One typed view over a layout table: a format's fields read and written by their entry in
// the table, wherever the bytes are: a load module in a buffer (the builders, the validator,
// the extract) or the program loaded into emulated memory (the engines). Little-endian words,
// element widths and the engines' 16-bit offset wrap are written here once.
//
//   layout table (Field: segment(), offset, element_bytes, count, is_signed)
//        |
//   FieldView<Store>  Byte / Word / SignedWord / Element, SetByte / SetWord / SetElement
//        |
//   Store: ModuleBytes (a span), ModuleBuffer (owns a vector), LoadedImage (emulated memory)
//
// Byte and SetByte take a byte index within the field; Word, SetWord and the element calls
// take an element index.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/address.hpp"
#include "platform/error.hpp"
#include "platform/memory.hpp"

namespace formats {

template <typename F>
concept LayoutField = requires(const F& f) {
  { f.segment() } -> std::convertible_to<uint32_t>;
  { f.offset } -> std::convertible_to<uint32_t>;
  { f.element_bytes } -> std::convertible_to<uint32_t>;
  { f.count } -> std::convertible_to<uint32_t>;
  { f.is_signed } -> std::convertible_to<bool>;
  { f.name } -> std::convertible_to<std::string_view>;
};

// Where byte `byte_in_field` of a field lies in a load module, from its first byte.
template <LayoutField F>
constexpr uint32_t ModuleOffset(const F& f, uint32_t byte_in_field = 0) {
  return uint32_t{f.segment()} * 16 + f.offset + byte_in_field;
}

// A load module in a span. Bytes past its end read as zero, as a short file's missing bytes
// do where the engines read them from free memory; a write past its end is a fault of the
// caller's and throws.
template <typename Byte>
class ModuleBytes {
 public:
  explicit ModuleBytes(std::span<Byte> bytes) : bytes_(bytes) {}

  template <LayoutField F>
  uint8_t Read8(const F& f, uint32_t byte_in_field) const {
    const uint32_t at = ModuleOffset(f, byte_in_field);
    return at < bytes_.size() ? bytes_[at] : 0;
  }
  template <LayoutField F>
  uint16_t Read16(const F& f, uint32_t byte_in_field) const {
    return static_cast<uint16_t>(Read8(f, byte_in_field) | (Read8(f, byte_in_field + 1) << 8));
  }
  template <LayoutField F>
  void Write8(const F& f, uint32_t byte_in_field, uint8_t value) requires(!std::is_const_v<Byte>) {
    const uint32_t at = ModuleOffset(f, byte_in_field);
    if (at >= bytes_.size())
      throw std::out_of_range(std::string(f.name) + ": byte " + std::to_string(byte_in_field) +
                              " lies past the end of the image");
    bytes_[at] = value;
  }
  template <LayoutField F>
  void Write16(const F& f, uint32_t byte_in_field,
               uint16_t value) requires(!std::is_const_v<Byte>) {
    Write8(f, byte_in_field, static_cast<uint8_t>(value));
    Write8(f, byte_in_field + 1, static_cast<uint8_t>(value >> 8));
  }
  // The field's bytes, cut at the end of the module.
  template <LayoutField F>
  std::span<Byte> Bytes(const F& f) const {
    const uint32_t at = ModuleOffset(f);
    if (at >= bytes_.size()) return {};
    return bytes_.subspan(at, std::min<std::size_t>(f.size_bytes(), bytes_.size() - at));
  }

  std::span<Byte> bytes() const { return bytes_; }

 private:
  std::span<Byte> bytes_;
};

// A load module that the store owns (the builders'): copying it copies the bytes.
class ModuleBuffer {
 public:
  explicit ModuleBuffer(std::size_t size = 0) : bytes_(size) {}

  template <LayoutField F>
  uint8_t Read8(const F& f, uint32_t byte_in_field) const {
    return View().Read8(f, byte_in_field);
  }
  template <LayoutField F>
  uint16_t Read16(const F& f, uint32_t byte_in_field) const {
    return View().Read16(f, byte_in_field);
  }
  template <LayoutField F>
  void Write8(const F& f, uint32_t byte_in_field, uint8_t value) {
    View().Write8(f, byte_in_field, value);
  }
  template <LayoutField F>
  void Write16(const F& f, uint32_t byte_in_field, uint16_t value) {
    View().Write16(f, byte_in_field, value);
  }
  template <LayoutField F>
  std::span<uint8_t> Bytes(const F& f) {
    return View().Bytes(f);
  }
  template <LayoutField F>
  std::span<const uint8_t> Bytes(const F& f) const {
    return ModuleBytes<const uint8_t>(bytes_).Bytes(f);
  }

  std::vector<uint8_t>& bytes() { return bytes_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  ModuleBytes<uint8_t> View() { return ModuleBytes<uint8_t>(bytes_); }
  ModuleBytes<const uint8_t> View() const { return ModuleBytes<const uint8_t>(bytes_); }

  std::vector<uint8_t> bytes_;
};

// A program loaded at `load_segment` of emulated memory, as the engines see it: a field's
// byte lies in its own segment at a 16-bit offset, so data that break their limits wrap
// within the segment as on the real machine.
class LoadedImage {
 public:
  LoadedImage(pc::Memory& memory, uint16_t load_segment)
      : memory_(&memory), load_segment_(load_segment) {}

  template <LayoutField F>
  pc::FarPtr At(const F& f, uint32_t byte_in_field = 0) const {
    return {static_cast<uint16_t>(load_segment_ + f.segment()),
            static_cast<uint16_t>(f.offset + byte_in_field)};
  }
  template <LayoutField F>
  uint8_t Read8(const F& f, uint32_t byte_in_field) const {
    return memory_->Read8(At(f, byte_in_field));
  }
  template <LayoutField F>
  uint16_t Read16(const F& f, uint32_t byte_in_field) const {
    return memory_->Read16(At(f, byte_in_field));
  }
  template <LayoutField F>
  void Write8(const F& f, uint32_t byte_in_field, uint8_t value) const {
    memory_->Write8(At(f, byte_in_field), value);
  }
  template <LayoutField F>
  void Write16(const F& f, uint32_t byte_in_field, uint16_t value) const {
    memory_->Write16(At(f, byte_in_field), value);
  }

  pc::Memory& memory() const { return *memory_; }
  uint16_t load_segment() const { return load_segment_; }

 private:
  pc::Memory* memory_;
  uint16_t load_segment_;
};

template <typename Store>
class FieldView {
 public:
  explicit FieldView(Store store) : store_(std::move(store)) {}

  template <LayoutField F>
  uint8_t Byte(const F& f, uint32_t byte_index = 0) const {
    return store_.Read8(f, byte_index);
  }
  template <LayoutField F>
  uint16_t Word(const F& f, uint32_t index = 0) const {
    return store_.Read16(f, 2 * index);
  }
  template <LayoutField F>
  int16_t SignedWord(const F& f, uint32_t index = 0) const {
    return static_cast<int16_t>(Word(f, index));
  }
  // Element `index` at the field's width, sign-extended where the field is signed.
  template <LayoutField F>
  int32_t Element(const F& f, uint32_t index = 0) const {
    if (f.element_bytes == 1)
      return f.is_signed ? int32_t{static_cast<int8_t>(Byte(f, index))} : Byte(f, index);
    return f.is_signed ? int32_t{SignedWord(f, index)} : int32_t{Word(f, index)};
  }

  template <LayoutField F>
  void SetByte(const F& f, uint8_t value, uint32_t byte_index = 0) {
    store_.Write8(f, byte_index, value);
  }
  template <LayoutField F>
  void SetWord(const F& f, uint16_t value, uint32_t index = 0) {
    store_.Write16(f, 2 * index, value);
  }
  // Sets element `index` to `value`, which must fit the element's width; the error names the
  // field, the index or the value, and the limit.
  template <LayoutField F>
  pc::Expected<void> SetElement(const F& f, uint32_t index, uint32_t value) {
    const std::string name(f.name);
    if (index >= f.count)
      return pc::Fail(name + " has " + std::to_string(f.count) + " elements; index " +
                      std::to_string(index) + " is past its end");
    const uint32_t limit = f.element_bytes == 1 ? 0xFF : 0xFFFF;
    if (value > limit)
      return pc::Fail(name + " holds values up to " + std::to_string(limit) + "; " +
                      std::to_string(value) + " is too wide");
    if (f.element_bytes == 1) {
      SetByte(f, static_cast<uint8_t>(value), index);
    } else {
      SetWord(f, static_cast<uint16_t>(value), index);
    }
    return {};
  }

  // The field's bytes in a buffer.
  template <LayoutField F>
  auto Bytes(const F& f) {
    return store_.Bytes(f);
  }
  template <LayoutField F>
  auto Bytes(const F& f) const {
    return store_.Bytes(f);
  }
  // Copies `bytes` from byte `first` of the field on. The copy may run on into the fields
  // after it, as files that are odd on purpose need; past the store's end it throws.
  template <LayoutField F>
  void SetBytes(const F& f, std::span<const uint8_t> bytes, uint32_t first = 0) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
      store_.Write8(f, first + static_cast<uint32_t>(i), bytes[i]);
  }

  Store& store() { return store_; }
  const Store& store() const { return store_; }

 protected:
  Store store_;
};

// A read-only view of a load module in a buffer, for checks and extraction.
using ModuleView = FieldView<ModuleBytes<const uint8_t>>;

inline ModuleView ViewModule(std::span<const uint8_t> module) {
  return ModuleView(ModuleBytes<const uint8_t>(module));
}

}  // namespace formats
