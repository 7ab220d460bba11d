// The web player's interface to the page: C functions over one run at a time, exported to
// JavaScript (web/page/player-core.js is their one caller).
//
//   wp_input(size) room for a file's bytes: the page writes them there, the one copy kept
//   wp_open(...)   prepare a run with the page's options; 0, or the exit code with the
//                  message in wp_messages()
//   wp_start()     starts the engine; it returns at the first refresh (the run waits there)
//   Module.stepRefresh()  (JavaScript) goes on to the next refresh, or to the end
//   wp_press(key, released)  a key by its script name, right after the frame shown
//   wp_indices(), wp_palette(), wp_take_changes()  the frame shown, and what changed in it
//
// The wait at each refresh suspends the whole run (Asyncify): the page gets control back
// with the frame ready, and the run goes on from exactly there when the page says so.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "formats/program_kind.hpp"
#include "host/exit_codes.hpp"
#include "host/program_file.hpp"
#include "host/program_names.hpp"
#include "host/web/web_run.hpp"
#include "platform/bios/keys.hpp"
#include "platform/dos/mz_executable.hpp"
#include "platform/video/cp437.hpp"

namespace {

// Suspends the run until the page calls Module.stepRefresh().
EM_JS(void, WaitForStep, (),
      { Asyncify.handleSleep(function(wakeUp) { Module.stepRefresh = wakeUp; }); });

std::unique_ptr<host::WebRun> run;
int exit_code = -1;
std::string messages;
// The file the page gave (wp_input) until wp_open hands it to the run; input_failed: there
// was no memory for it.
std::vector<uint8_t> input;
bool input_failed = false;

}  // namespace

extern "C" {

// The most of a file the programs read; the page gives no more.
EMSCRIPTEN_KEEPALIVE uint32_t wp_largest_input() {
  return host::kLargestProgramFileBytes;
}

// Where the page writes a file's `size` bytes; null when there is no memory for them (or
// they are more than wp_largest_input()); wp_open then says so.
EMSCRIPTEN_KEEPALIVE uint8_t* wp_input(uint32_t size) {
  input_failed = false;
  try {
    input.clear();
    input.shrink_to_fit();
    if (size > host::kLargestProgramFileBytes) throw std::bad_alloc();
    input.reserve(std::max<uint32_t>(size, 1));  // a place for an empty file too
    input.resize(size);
  } catch (const std::bad_alloc&) {
    input_failed = true;
    return nullptr;
  }
  return input.data();
}

// program: 0 intro, 1 showpic. with_file: the bytes of wp_input() under `name`, else the
// built-in file (name ignored). settings: the page options given, a line each,
// "ATTRIBUTE=VALUE" (machine=ega); the others keep their defaults.
EMSCRIPTEN_KEEPALIVE int wp_open(int program, int with_file, const char* name,
                                 const char* settings) {
  run.reset();
  exit_code = -1;
  messages.clear();
  const char* program_name = program == 0 ? host::kIntroProgram : host::kShowpicProgram;
  if (with_file && input_failed) {
    messages = std::string(program_name) + ": out of memory";
    return exit_code = host::exit_code::kInternalError;
  }
  host::WebRequest request;
  request.program = program == 0 ? host::WebProgram::kIntro : host::WebProgram::kShowpic;
  if (with_file) {
    request.name = *name != '\0' ? name : "file";
    request.bytes = std::move(input);
    input.clear();
  }
  for (std::string_view rest = settings; !rest.empty();) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    const auto equals = line.find('=');
    const std::string_view attribute = line.substr(0, equals);
    if (equals == std::string_view::npos ||
        !host::SetPageOption(request, attribute, std::string(line.substr(equals + 1)))) {
      messages = std::string(program_name) + ": no page option is called \"" +
                 std::string(attribute) + "\"";
      return exit_code = host::exit_code::kBadOptions;
    }
  }
  auto prepared = host::WebRun::Prepare(std::move(request), [] { WaitForStep(); });
  if (!prepared) {
    messages = std::string(program_name) + ": " + prepared.error().line;
    exit_code = prepared.error().exit_code;
    return exit_code;
  }
  run = std::move(*prepared);
  return 0;
}

EMSCRIPTEN_KEEPALIVE void wp_start() {
  if (run) exit_code = run->Run();
}

// The frame shown as RGBA (wp_width() x wp_height() pixels).
EMSCRIPTEN_KEEPALIVE const uint8_t* wp_frame() {
  return run ? run->session().Rgba().data() : nullptr;
}
// The frame shown as palette indices, a byte a pixel, and its 256 colours as RGBA.
EMSCRIPTEN_KEEPALIVE const uint8_t* wp_indices() {
  return run ? run->session().indices().data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* wp_palette() {
  return run ? run->session().palette_rgba().data() : nullptr;
}
// What changed in those two since the last call: three numbers, the first row of the band
// that changed, the row after it (the same: none), and 1 when the colours did.
EMSCRIPTEN_KEEPALIVE const int32_t* wp_take_changes() {
  static std::array<int32_t, 3> changes{};
  changes = {};
  if (run) {
    const auto taken = run->session().TakeChanges();
    changes = {taken.first_row, taken.end_row, taken.palette ? 1 : 0};
  }
  return changes.data();
}
EMSCRIPTEN_KEEPALIVE int wp_width() {
  return run ? run->session().width() : 0;
}
EMSCRIPTEN_KEEPALIVE int wp_height() {
  return run ? run->session().height() : 0;
}
EMSCRIPTEN_KEEPALIVE double wp_refresh() {
  return run ? static_cast<double>(run->session().refresh_index()) : 0;
}
EMSCRIPTEN_KEEPALIVE double wp_time_ms() {
  return run ? static_cast<double>(run->session().time_ns()) / 1e6 : 0;
}
EMSCRIPTEN_KEEPALIVE double wp_period_ms() {
  return run ? static_cast<double>(run->session().refresh_period_ns()) / 1e6 : 0;
}
EMSCRIPTEN_KEEPALIVE int wp_changed() {
  return run && run->session().frame_changed();
}
EMSCRIPTEN_KEEPALIVE int wp_idle() {
  return run && run->session().idle_in_key_wait();
}
EMSCRIPTEN_KEEPALIVE int wp_finished() {
  return !run || run->session().finished();
}
EMSCRIPTEN_KEEPALIVE int wp_exit_code() {
  return exit_code;
}
EMSCRIPTEN_KEEPALIVE int wp_blinks() {
  return run && run->session().display_changes_with_time();
}
EMSCRIPTEN_KEEPALIVE int wp_hold(double refresh) {
  return run && run->session().ShowHeldFrame(static_cast<uint64_t>(refresh));
}

// False for a name no key has.
EMSCRIPTEN_KEEPALIVE int wp_press(const char* key_name, int released) {
  const pc::KeyInfo* key = pc::FindKeyByName(key_name);
  if (key == nullptr || !run) return 0;
  run->session().Press(*key, released != 0);
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char* wp_messages() {
  if (run) messages = run->session().messages();
  return messages.c_str();
}
// The program's standard output as text to read: each byte as the shape the text screen gives it,
// CR LF and LF as line ends.
EMSCRIPTEN_KEEPALIVE const char* wp_output_text() {
  static std::string text;
  text.clear();
  if (!run) return "";
  for (const char c : run->session().standard_output()) {
    const auto code = static_cast<uint8_t>(c);
    if (code == '\r') continue;
    if (code == '\n') {
      text += '\n';
    } else {
      pc::AppendUtf8(text, pc::Cp437ToUnicode(code));
    }
  }
  return text.c_str();
}

// What the file shows, in words: its scroller, end screen and exit text, or a picture's name
// and creator text, a heading line each ("" before a file is open).
EMSCRIPTEN_KEEPALIVE const char* wp_words() {
  return run ? run->words().c_str() : "";
}

// For the bytes of wp_input(): 0 for an intro's file, 1 for a picture's, -1 for neither (as
// the programs tell them).
EMSCRIPTEN_KEEPALIVE int wp_program_of() {
  const auto exe = pc::ParseMzExecutable(input);
  if (!exe) return -1;
  switch (formats::IdentifyProgram(*exe).kind) {
    case formats::ProgramKind::kIntro:
      return 0;
    case formats::ProgramKind::kShowpic:
      return 1;
    case formats::ProgramKind::kOther:
      break;
  }
  return -1;
}

}  // extern "C"
