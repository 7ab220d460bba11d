// The programs load only modules built with them: beside the program, with the stamp of the
// interface they share.

#include "host/program_module.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

namespace {

// The shared object a symbol of it lies in.
std::filesystem::path LibraryOf(const void* symbol) {
  Dl_info info{};
  return dladdr(symbol, &info) != 0 ? info.dli_fname : "";
}

TEST(ProgramModule, LoadsOurModulesAndRefusesAnyOther) {
  std::string error;
  EXPECT_NE(host::LoadProgramModule("pcwindow.so", "the window module", error), nullptr) << error;

  // Any other shared object under a module's name: it carries no interface stamp.
  const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
  const std::filesystem::path stranger = here / "pc-stranger.so";
  const std::filesystem::path zlib = LibraryOf(reinterpret_cast<const void*>(&zlibVersion));
  ASSERT_FALSE(zlib.empty());
  std::filesystem::copy_file(zlib, stranger, std::filesystem::copy_options::overwrite_existing);
  error.clear();
  EXPECT_EQ(host::LoadProgramModule("pc-stranger.so", "the stranger", error), nullptr);
  EXPECT_NE(error.find("was built for other programs than these"), std::string::npos) << error;
  std::filesystem::remove(stranger);

  error.clear();
  EXPECT_EQ(host::LoadProgramModule("pc-missing.so", "the missing module", error), nullptr);
  EXPECT_NE(error.find("the missing module pc-missing.so is not installed"), std::string::npos)
      << error;
}

}  // namespace
