/*
 * Parses a list of timed key presses and feeds them to the emulated PC as scan codes.
 * ParseKeyScript stops at the first bad entry and returns a message instead of a partial list.
 * AfterFrame keeps no record of what it has sent: it compares refresh numbers for equality, so it
 * must be called once for each refresh, with none skipped.
 */
#include "host/key_script.hpp"

#include <charconv>

namespace host {

namespace {
std::string KeyNames() {
  std::string names;
  for (const auto& key : pc::kKeys) names += (names.empty() ? "" : " ") + std::string(key.name);
  return names;
}
}  // namespace

pc::Expected<std::vector<ScriptedKey>> ParseKeyScript(std::string_view text) {
  std::vector<ScriptedKey> keys;
  // An empty text gives an empty list, but "a@10," fails: the comma leaves more true with nothing
  // after it, so the next entry is empty.
  for (bool more = !text.empty(); more;) {
    const std::size_t comma = text.find(',');
    const std::string_view entry = text.substr(0, comma);
    more = comma != std::string_view::npos;
    text = more ? text.substr(comma + 1) : std::string_view{};
    if (entry.empty()) return pc::Fail("an empty key entry (two commas, or one at an end)");
    const std::size_t at = entry.find('@');
    if (at == std::string_view::npos)
      return pc::Fail("key entry \"" + std::string(entry) + "\" needs the form NAME@REFRESH");
    const std::string_view name = entry.substr(0, at), number = entry.substr(at + 1);
    const pc::KeyInfo* key = pc::FindKeyByName(name);
    if (key == nullptr)
      return pc::Fail("no key is called \"" + std::string(name) + "\"; the keys are " + KeyNames());
    uint64_t refresh = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), refresh);
    // Checking the end pointer refuses trailing characters such as "300x"; the error code catches
    // a missing number, a sign or a value beyond 64 bits.
    if (error != std::errc{} || end != number.data() + number.size())
      return pc::Fail("key entry \"" + std::string(entry) +
                      "\" needs a refresh number after the @");
    keys.push_back({key, refresh});
  }
  return keys;
}

void PressKey(pc::PcAccess pc, const pc::KeyInfo& key, bool released) {
  // The prefix precedes the release as well as the press: up arrow sends E0h 48h, then E0h C8h.
  if (key.extended) pc.PressScanCode(pc::kExtendedPrefix);
  pc.PressScanCode(static_cast<uint8_t>(key.make_code | (released ? pc::kBreakBit : 0)));
}

void KeyScript::AfterFrame(pc::PcAccess pc, uint64_t refresh) const {
  // Scans the whole list, so entries may be in any order and several may share a refresh. For
  // esc@300 the press follows frame 300 and the release frame 302.
  for (const ScriptedKey& k : keys_) {
    if (k.refresh == refresh) PressKey(pc, *k.key, false);
    if (k.refresh + 2 == refresh) PressKey(pc, *k.key, true);
  }
}

}  // namespace host
