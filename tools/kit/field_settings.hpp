#pragma once
// A layout field (formats/field_view.hpp) as one setting: a number, an array of numbers (its
// elements from the first; those not listed are 0), or a string for the fields that hold
// text. Signed fields are written signed; a word may be given from -32768 to 65535 and a byte
// from -128 to 255, which covers both readings of its bits.

#include <string_view>
#include <vector>

#include "formats/field_view.hpp"
#include "tools/kit/settings_file.hpp"

namespace tools::kit {

enum class SettingForm { kNumbers, kText };

template <formats::LayoutField F, typename View>
void WriteFieldSetting(TomlWriter& out, const View& view, const F& field,
                       SettingForm form = SettingForm::kNumbers) {
  if (form == SettingForm::kText) return out.Bytes(field.name, view.Bytes(field));
  std::vector<int64_t> values;
  for (uint32_t i = 0; i < field.count; ++i) values.push_back(view.Element(field, i));
  if (field.count == 1) return out.Integer(field.name, values[0]);
  out.Integers(field.name, values, field.element_bytes == 1 ? 16 : 12);
}

// Sets the field from the setting when the file has it; the field keeps its value otherwise.
// A shorter text or array leaves the rest of the field zero.
template <formats::LayoutField F, typename View>
pc::Expected<void> ReadFieldSetting(SettingsFile& settings, std::string_view section, View& view,
                                    const F& field, SettingForm form = SettingForm::kNumbers) {
  const uint32_t mask = field.element_bytes == 1 ? 0xFF : 0xFFFF;
  const int64_t low = field.element_bytes == 1 ? -128 : -32768;
  if (form == SettingForm::kText) {
    auto text = settings.Bytes(section, field.name, field.size_bytes());
    if (!text) return tl::unexpected(text.error());
    if (!*text) return {};
    std::vector<uint8_t> bytes = std::move(**text);
    bytes.resize(field.size_bytes(), 0);
    view.SetBytes(field, bytes);
    return {};
  }
  if (field.count == 1) {
    auto value = settings.Integer(section, field.name, low, mask);
    if (!value) return tl::unexpected(value.error());
    if (*value) (void)view.SetElement(field, 0, static_cast<uint32_t>(**value) & mask);
    return {};
  }
  auto values = settings.Integers(section, field.name, low, mask, field.count);
  if (!values) return tl::unexpected(values.error());
  if (!*values) return {};
  for (uint32_t i = 0; i < field.count; ++i) {
    const int64_t value = i < (*values)->size() ? (**values)[i] : 0;
    (void)view.SetElement(field, i, static_cast<uint32_t>(value) & mask);
  }
  return {};
}

}  // namespace tools::kit
