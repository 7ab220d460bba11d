#pragma once
// One file played in the web player: the same steps before the engine as the programs take
// (program_file.hpp: the MZ check, the other program's file refused, an intro's image
// checked and loaded; a picture's viewer loaded), with the same messages, then the engine
// on the emulated PC through a WebSession.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/stop.hpp"
#include "host/web/web_session.hpp"
#include "intro/intro.hpp"
#include "platform/pc.hpp"
#include "showpic/viewer.hpp"

namespace host {

enum class WebProgram { kIntro, kShowpic };

struct WebRequest {
  WebProgram program = WebProgram::kIntro;
  std::string name;            // the file's name, as the page got it; empty: the built-in
  std::vector<uint8_t> bytes;  // the file's bytes, at most kLargestProgramFileBytes
  std::string machine = "vga";
  std::string mono_tint = "white";
  int built_in_depth = 8;  // the built-in picture's depth: 8, 4 or 1
};

class WebRun {
 public:
  // The run, ready to start, or the stop the programs would give for this file (its line
  // without the program's name, and the exit code).
  static Step<std::unique_ptr<WebRun>> Prepare(WebRequest request,
                                               std::function<void()> wait_for_step);

  const char* program_name() const;
  WebSession& session() { return session_; }
  // What the file shows, in words (text_alternative.hpp), for the page's text panel.
  const std::string& words() const { return words_; }
  // Runs the engine to its end (through the session's waits); the exit code.
  int Run();

  WebRun(WebProgram program, const std::string& label, pc::Pc::Config config,
         std::function<void()> wait_for_step);

 private:
  WebProgram program_;
  WebSession session_;
  pc::Pc pc_;
  std::optional<intro::Intro> intro_;
  std::optional<showpic::Viewer> viewer_;
  std::string words_;
};

}  // namespace host
