// Loads pcpng.so the first time a PNG is written (see png_encoder.hpp).

#include "host/output/png_encoder.hpp"

#include <dlfcn.h>

#include "host/program_module.hpp"

namespace host {
namespace {

struct LoadedEncoders {
  const PngEncoders* encoders = nullptr;
  std::string error;  // why there are none
};

LoadedEncoders Load() {
  LoadedEncoders loaded;
  void* module = LoadProgramModule(kPngModuleName, "the PNG module", loaded.error);
  if (module == nullptr) return loaded;
  loaded.encoders = static_cast<const PngEncoders*>(::dlsym(module, kPngEncodersSymbol));
  if (loaded.encoders == nullptr) loaded.error = std::string(kPngModuleName) + " is no PNG module";
  return loaded;
}

}  // namespace

const PngEncoders* LoadPngEncoders(std::string& error) {
  static const LoadedEncoders loaded = Load();  // kept for the rest of the process
  if (loaded.encoders == nullptr) error = loaded.error;
  return loaded.encoders;
}

}  // namespace host
