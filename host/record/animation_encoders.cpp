// Loads pcanimation.so the first time a GIF or WebP is recorded (see animation_encoders.hpp).

#include "host/record/animation_encoders.hpp"

#include <dlfcn.h>

#include "host/program_module.hpp"

namespace host {
namespace {

struct LoadedEncoders {
  const AnimationEncoders* encoders = nullptr;
  std::string error;  // why there are none
};

LoadedEncoders Load() {
  LoadedEncoders loaded;
  void* module = LoadProgramModule(kAnimationModuleName, "the animation module", loaded.error);
  if (module == nullptr) return loaded;
  loaded.encoders =
      static_cast<const AnimationEncoders*>(::dlsym(module, kAnimationEncodersSymbol));
  if (loaded.encoders == nullptr)
    loaded.error = std::string(kAnimationModuleName) + " is no animation module";
  return loaded;
}

}  // namespace

const AnimationEncoders* LoadAnimationEncoders(std::string& error) {
  static const LoadedEncoders loaded = Load();  // kept for the rest of the process
  if (loaded.encoders == nullptr) error = loaded.error;
  return loaded.encoders;
}

}  // namespace host
