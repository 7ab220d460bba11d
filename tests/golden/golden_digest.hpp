#pragma once
// The digest of a whole run: every recorded frame's decoded pixels, the exit code and the
// standard output, written as a short text a reviewer can read, and compared line by line.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/png_decode.hpp"

namespace golden {

// 64-bit FNV-1a.
class Fnv1a {
 public:
  void Add(const uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= bytes[i];
      hash_ *= 0x100000001b3ULL;
    }
  }
  void Add(std::string_view text) {
    Add(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  void AddUint32(uint32_t value) {  // little-endian, so the hash does not depend on the host
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    Add(bytes, sizeof bytes);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

inline std::string Hex64(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

using testing_support::DecodedImage;
using testing_support::DecodePng;

// Width, height and the RGBA bytes.
inline uint64_t ImageHash(const DecodedImage& image) {
  Fnv1a hash;
  hash.AddUint32(image.width);
  hash.AddUint32(image.height);
  hash.Add(image.rgba.data(), image.rgba.size());
  return hash.value();
}

// Consecutive frames that decode alike.
struct FrameRun {
  uint64_t first = 0, last = 0;
  uint32_t width = 0, height = 0;
  uint64_t hash = 0;

  std::string Line() const {
    char text[80];
    std::snprintf(text, sizeof text, "%06llu-%06llu %ux%u %s",
                  static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
                  width, height, Hex64(hash).c_str());
    return text;
  }
  bool SamePicture(const FrameRun& other) const {
    return width == other.width && height == other.height && hash == other.hash;
  }
};

// Adds frame `index`, joining it to the last run when it follows it and looks the same.
inline void AddFrame(std::vector<FrameRun>& runs, uint64_t index, uint32_t width, uint32_t height,
                     uint64_t hash) {
  const FrameRun frame{index, index, width, height, hash};
  if (!runs.empty() && runs.back().last + 1 == index && runs.back().SamePicture(frame)) {
    runs.back().last = index;
  } else {
    runs.push_back(frame);
  }
}

// The first bytes of a text, printable and on one line.
inline std::string EscapedStart(std::string_view text, std::size_t limit) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  out += '"';
  if (text.size() > limit) out += "...";
  return out;
}

// What a run came to. `header` holds the lines before the frames (command, exit code,
// standard output, frame count); `runs` the frames.
struct Digest {
  std::vector<std::string> header;
  std::vector<FrameRun> runs;

  std::string Text() const {
    std::string text;
    for (const auto& line : header) text += line + "\n";
    for (const auto& run : runs) text += run.Line() + "\n";
    return text;
  }
};

inline uint64_t FrameCount(const std::vector<FrameRun>& runs) {
  return runs.empty() ? 0 : runs.back().last + 1;
}

inline std::vector<std::string> RunHeader(const std::string& command, int exit_code,
                                          std::string_view standard_output, uint64_t frames) {
  Fnv1a out_hash;
  out_hash.Add(standard_output);
  return {"run " + command, "exit " + std::to_string(exit_code),
          "stdout " + std::to_string(standard_output.size()) + " bytes " + Hex64(out_hash.value()) +
              " " + EscapedStart(standard_output, 64),
          "frames " + std::to_string(frames)};
}

// Reads a digest back from its text; nullopt names the first line it cannot read.
inline std::optional<Digest> ParseDigest(const std::string& text, std::string* bad_line) {
  static const std::regex frame_line(R"(^(\d+)-(\d+) (\d+)x(\d+) ([0-9a-f]{16})$)");
  Digest digest;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, frame_line)) {
      FrameRun run;
      run.first = std::stoull(m[1]);
      run.last = std::stoull(m[2]);
      run.width = static_cast<uint32_t>(std::stoul(m[3]));
      run.height = static_cast<uint32_t>(std::stoul(m[4]));
      run.hash = std::stoull(m[5], nullptr, 16);
      const uint64_t next = digest.runs.empty() ? 0 : digest.runs.back().last + 1;
      if (run.first != next || run.last < run.first) {
        if (bad_line != nullptr) *bad_line = line;
        return std::nullopt;
      }
      digest.runs.push_back(run);
    } else if (digest.runs.empty()) {
      digest.header.push_back(line);
    } else {
      if (bad_line != nullptr) *bad_line = line;
      return std::nullopt;
    }
  }
  return digest;
}

// The run holding frame `index`, if any.
inline const FrameRun* RunHolding(const std::vector<FrameRun>& runs, uint64_t index) {
  const auto it = std::lower_bound(runs.begin(), runs.end(), index,
                                   [](const FrameRun& run, uint64_t i) { return run.last < i; });
  return it != runs.end() && it->first <= index ? &*it : nullptr;
}

// The first frame whose picture differs, or that only one of the two has.
inline std::optional<uint64_t> FirstDifferentFrame(const std::vector<FrameRun>& expected,
                                                   const std::vector<FrameRun>& actual) {
  const uint64_t frames = std::max(FrameCount(expected), FrameCount(actual));
  uint64_t index = 0;
  while (index < frames) {
    const FrameRun* e = RunHolding(expected, index);
    const FrameRun* a = RunHolding(actual, index);
    if (e == nullptr || a == nullptr || !e->SamePicture(*a)) return index;
    index = std::min(e->last, a->last) + 1;  // both runs hold the same picture up to here
  }
  return std::nullopt;
}

// The differences of two digests, as a reader wants them: header lines that differ, then
// the first frame that differs with the lines around it on both sides. Empty when alike.
inline std::string DescribeDifference(const Digest& expected, const Digest& actual) {
  std::ostringstream out;
  const std::size_t header_lines = std::max(expected.header.size(), actual.header.size());
  for (std::size_t i = 0; i < header_lines; ++i) {
    const std::string e = i < expected.header.size() ? expected.header[i] : "(no line)";
    const std::string a = i < actual.header.size() ? actual.header[i] : "(no line)";
    if (e != a) out << "- " << e << "\n+ " << a << "\n";
  }
  const auto frame = FirstDifferentFrame(expected.runs, actual.runs);
  if (frame) {
    out << "first frame that differs: " << *frame << "\n";
    auto context = [&](const char* sign, const std::vector<FrameRun>& runs) {
      const FrameRun* run = RunHolding(runs, *frame);
      if (run == nullptr) {
        out << sign << " (no frame " << *frame << ": " << FrameCount(runs) << " frames)\n";
        return;
      }
      // The line before (the last one both agree on, usually), the one holding the frame,
      // and two after.
      const std::size_t at = static_cast<std::size_t>(run - runs.data());
      const std::size_t from = at > 0 ? at - 1 : 0;
      for (std::size_t i = from; i < runs.size() && i <= at + 2; ++i)
        out << sign << " " << runs[i].Line() << (i == at ? "   <--" : "") << "\n";
    };
    context("-", expected.runs);
    context("+", actual.runs);
  }
  return out.str();
}

// A folder of recorded frames, read back as runs of equal frames.
struct Recording {
  std::vector<FrameRun> runs;
  std::vector<std::string> problems;  // unreadable frames, gaps, files that are no frame
};

// Frames are 000000.png, 000001.png, ... with no gap.
inline Recording ReadRecording(const std::filesystem::path& folder) {
  Recording recording;
  if (!std::filesystem::exists(folder)) return recording;
  static const std::regex frame_name(R"(^(\d{6})\.png$)");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, frame_name)) {
      names.insert(name);
    } else {
      recording.problems.push_back("not a frame: " + name);
    }
  }
  uint64_t expected_index = 0;
  for (const auto& name : names) {
    const uint64_t index = std::stoull(name.substr(0, 6));
    if (index != expected_index) {
      recording.problems.push_back("no frame " + std::to_string(expected_index) + " before " +
                                   name);
      break;
    }
    ++expected_index;
    const DecodedImage image = DecodePng(folder / name);
    if (*image.error != '\0') {
      recording.problems.push_back(name + ": " + image.error);
      break;
    }
    AddFrame(recording.runs, index, image.width, image.height, ImageHash(image));
  }
  return recording;
}

}  // namespace golden
