#pragma once
// Scripted keys (--keys esc@300,a@10): each key's make code arrives right after the frame
// of its refresh is taken, its break code two refreshes later.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/keys.hpp"
#include "platform/error.hpp"
#include "platform/pc.hpp"

namespace host {

struct ScriptedKey {
  const pc::KeyInfo* key;
  uint64_t refresh;
};

// The keys, or a message naming the entry that is wrong.
pc::Expected<std::vector<ScriptedKey>> ParseKeyScript(std::string_view text);

// Pushes a key's set-1 bytes into the PC (E0h first for extended keys).
void PressKey(pc::PcAccess pc, const pc::KeyInfo& key, bool released);

class KeyScript {
 public:
  explicit KeyScript(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {}
  // Called right after the frame of `refresh` was taken.
  void AfterFrame(pc::PcAccess pc, uint64_t refresh) const;
  // No scripted key is pressed or released after `refresh`.
  bool done_after(uint64_t refresh) const {
    for (const ScriptedKey& k : keys_)
      if (k.refresh + 2 > refresh) return false;
    return true;
  }

 private:
  std::vector<ScriptedKey> keys_;
};

}  // namespace host
