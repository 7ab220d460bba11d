/*
 * Turns the page's request into a run that is ready to start, then runs it. SetPageOption fills in
 * the request; Prepare looks up machine and tint, gets the file, checks it, builds the emulated PC
 * with its session and loads one engine onto it. A failure on the way comes back as a stop with an
 * exit code, and the caller gets no run. Run hands the engine to the session, which waits at each
 * refresh.
 */
#include "host/web/web_run.hpp"

#include <cstdlib>

#include "formats/intro/demo_intro.hpp"
#include "formats/intro/image_validator.hpp"
#include "formats/showpic/demo_picture.hpp"
#include "formats/showpic/picture_validator.hpp"
#include "host/exit_codes.hpp"
#include "host/image_problems.hpp"
#include "host/program_file.hpp"
#include "host/program_names.hpp"
#include "host/text_alternative.hpp"
#include "intro/intro_loader.hpp"
#include "platform/machine_profiles.hpp"
#include "platform/video/mono_tint.hpp"
#include "showpic/viewer_loader.hpp"

namespace host {

namespace {

const pc::TextFont* Font() {
  return &pc::TextFont::BuiltIn();
}

// The name decides: an empty one means the built-in file, which is why wp_open calls a nameless
// file "file". A given file's bytes are moved out of the request, so later steps must read them
// from the ProgramFile.
ProgramFile FileOf(WebRequest& request) {
  if (!request.name.empty()) return {request.name, request.name, std::move(request.bytes)};
  if (request.program == WebProgram::kIntro)
    return {{}, kBuiltInIntroLabel, formats::BuildDemoIntro(Font())};
  return {
      {},
      kBuiltInPictureLabel,
      formats::DemoPictureBuilder(Font(), static_cast<int16_t>(request.built_in_depth)).Build()};
}

}  // namespace

bool SetPageOption(WebRequest& request, std::string_view attribute, const std::string& value) {
  if (attribute == "machine") {
    request.machine = value;
  } else if (attribute == "mono-tint") {
    request.mono_tint = value;
  } else if (attribute == "depth") {
    request.built_in_depth = std::atoi(value.c_str());
  } else {
    // An unknown name is the one failure here; wp_open reports it as a bad option.
    return false;
  }
  return true;
}

// session_ is declared before pc_, so it is already built when pc_ is given it; keep that order.
// The constructor is public because make_unique calls it.
WebRun::WebRun(WebProgram program, const std::string& label, pc::Pc::Config config,
               std::function<void()> wait_for_step)
    : program_(program),
      session_(program == WebProgram::kIntro ? kIntroProgram : kShowpicProgram, label, Font(),
               std::move(wait_for_step)),
      pc_(std::move(config), session_) {}

const char* WebRun::program_name() const {
  return program_ == WebProgram::kIntro ? kIntroProgram : kShowpicProgram;
}

Step<std::unique_ptr<WebRun>> WebRun::Prepare(WebRequest request,
                                              std::function<void()> wait_for_step) {
  const bool is_intro = request.program == WebProgram::kIntro;
  const pc::MachineProfile* machine = pc::FindMachineProfile(request.machine);
  if (machine == nullptr) return StopAt(exit_code::kBadOptions, "machine", request.machine);
  const pc::MonoTintInfo* tint = pc::FindMonoTint(request.mono_tint);
  if (tint == nullptr) return StopAt(exit_code::kBadOptions, "mono tint", request.mono_tint);

  // In the programs' order: an intro's file must be an executable before anything else.
  const ProgramFile file = FileOf(request);
  std::vector<intro::ImageProblem> problems;
  std::optional<std::string> kind_warning;
  if (is_intro) {
    const auto exe = ParseProgram(file);
    if (!exe) return tl::unexpected(exe.error());
    auto checked = CheckProgramKind(file, formats::ProgramKind::kIntro, /*strict=*/false);
    if (!checked) return tl::unexpected(checked.error());
    kind_warning = std::move(*checked);
    // Only an image that reaches kAreasEnd is validated; a shorter one goes on to LoadIntro with
    // no problems listed.
    if (exe->load_module.size() >= intro::kAreasEnd)
      problems = intro::ValidateIntroImage(exe->load_module);
  } else {
    auto checked = CheckProgramKind(file, formats::ProgramKind::kShowpic, /*strict=*/false);
    if (!checked) return tl::unexpected(checked.error());
    kind_warning = std::move(*checked);
    // A file of another kind is shown as it is; only a picture is checked as one.
    if (const auto exe = ParseProgram(file); exe && !kind_warning)
      problems = showpic::ValidateShowpicImage(exe->load_module);
  }

  pc::Pc::Config config;
  config.machine = machine;
  config.mono_tint = tint->tint;
  config.typed_command = TypedCommand(file, is_intro ? kIntroProgram : kShowpicProgram);
  // The run lives on the heap because pc_ is built on session_ and the engine on pc_: moving the
  // object would change the addresses they were given.
  auto run = std::make_unique<WebRun>(request.program, file.label, std::move(config),
                                      std::move(wait_for_step));
  // Bytes that do not parse as an MZ executable leave words_ empty, and the run goes on without
  // them.
  if (const auto exe = pc::ParseMzExecutable(file.bytes))
    run->words_ = TextAlternativeAsText(
        DescribeInWords(is_intro ? formats::ProgramKind::kIntro : formats::ProgramKind::kShowpic,
                        exe->load_module, file.label));
  if (is_intro) {
    run->intro_.emplace(run->pc_);
    // The loader fills the engine just built in place. On failure the return destroys the run, so
    // the warnings collected above are dropped and only the stop is reported.
    if (auto loaded = intro::LoadIntro(*run->intro_, file.bytes); !loaded)
      return StopAt(exit_code::kBadData, file.label, loaded.error());
    if (kind_warning) run->session_.AddMessage(*kind_warning);
    if (!problems.empty()) run->session_.AddMessage("warning: " + SummariseProblems(problems));
  } else {
    run->viewer_.emplace(run->pc_);
    if (auto loaded = showpic::LoadViewer(*run->viewer_, file.bytes, {}); !loaded)
      return StopAt(exit_code::kBadData, file.label, loaded.error());
    if (kind_warning) run->session_.AddMessage(*kind_warning);
    if (!problems.empty()) run->session_.AddMessage("warning: " + SummariseProblems(problems));
  }
  return run;
}

// The session turns the way the engine ends into an exit code; Prepare has set just one of the two
// engines.
int WebRun::Run() {
  return session_.Run(pc_, [this] {
    if (intro_) intro::RunIntro(*intro_);
    showpic::ViewerMain(*viewer_);
  });
}

}  // namespace host
