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

#include "host/option_table.hpp"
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
  // The page options (the rows of kOptions with a page label), as showpic's defaults.
  std::string machine{OptionFor(kShowpicOnly, "--machine").default_value};
  std::string mono_tint{OptionFor(kShowpicOnly, "--mono-tint").default_value};
  int built_in_depth = WholeNumber(OptionFor(kShowpicOnly, "--depth").default_value);
};

// Sets the page option `attribute` (the element's attribute: its option's name without the
// dashes) to `value`, unchecked (Prepare checks it as the program does); false when no page
// option has that name.
bool SetPageOption(WebRequest& request, std::string_view attribute, const std::string& value);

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
