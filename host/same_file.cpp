/*
 * Compares two paths by the device and inode they lead to, and turns a match into a bad-options
 * stop.
 */
#include "host/same_file.hpp"

#include <sys/stat.h>

#include <string>

#include "host/exit_codes.hpp"
#include "host/file_input.hpp"

namespace host {

bool SameFile(const std::filesystem::path& input, const std::filesystem::path& output) {
  if (NamesStandardInput(input) || NamesStandardInput(output)) return false;
  struct stat a {
  }, b{};
  // An output that does not exist yet fails stat and so is never the input. The regular-file test
  // lets /dev/null be both.
  return ::stat(input.c_str(), &a) == 0 && ::stat(output.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino && S_ISREG(a.st_mode);
}

Step<void> RefuseOutputOverInput(const std::filesystem::path& input,
                                 const std::filesystem::path& output, std::string_view what) {
  if (!SameFile(input, output)) return {};
  return StopAt(exit_code::kBadOptions, output.string(),
                "is " + std::string(what) + "; give another output");
}

}  // namespace host
