#pragma once
// Runs one of the built programs as a user would and captures what it printed.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exit_code = -1;
  std::string out;  // standard output, byte for byte
  std::string err;
};

inline std::string ShellQuote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Where a run's standard input comes from and its standard output goes, as shell
// redirections; an empty `out` captures it into ProgramResult::out.
struct Redirections {
  std::string in = "</dev/null";
  std::string out;
};

// `program` is a file in the build's bin folder ("intro"); stdin is /dev/null unless
// `redirections` say otherwise.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::string& environment = "",
                                const Redirections& redirections = {}) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("run-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  std::string command =
      environment + " " + ShellQuote(std::string(TEST_BINARY_DIR) + "/bin/" + program);
  for (const auto& a : args) command += " " + ShellQuote(a);
  command +=
      " " + redirections.in + " " +
      (redirections.out.empty() ? ">" + ShellQuote((dir / "out").string()) : redirections.out) +
      " 2>" + ShellQuote((dir / "err").string());
  const int status = std::system(command.c_str());
  ProgramResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(dir / "out");
  result.err = ReadAll(dir / "err");
  std::filesystem::remove_all(dir);
  return result;
}

}  // namespace testing_support
