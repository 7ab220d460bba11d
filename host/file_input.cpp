#include "host/file_input.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host {

pc::Expected<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    return pc::Fail("is a directory, not a program file");
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return pc::Fail(std::string("cannot open: ") + std::strerror(errno));
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  if (std::ferror(file.get())) return pc::Fail(std::string("cannot read: ") + std::strerror(errno));
  return bytes;
}

}  // namespace host
