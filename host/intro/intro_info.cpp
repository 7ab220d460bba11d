/*
 * Builds the --info listing as one string: the memory areas, what the code was identified as, each
 * field with its place and value, and the problems at the end. The places come from the layout
 * tables, and Value reads and formats the contents through a view of the load module.
 */
#include "host/intro/intro_info.hpp"

#include <cstdio>

#include "formats/field_view.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/program_code.hpp"
#include "host/image_problems.hpp"
#include "host/terminal_text.hpp"

namespace host {

namespace {

// Cuts its result at 255 characters. The values go to a C format unchecked, so strings must be
// passed as c_str().
std::string Printf(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string Value(const formats::ModuleView& module, const intro::Field& f) {
  auto element = [&](uint32_t i) -> uint32_t {
    return f.element_bytes == 1 ? module.Byte(f, i) : module.Word(f, i);
  };
  if (f.count == 1) {
    const uint32_t v = element(0);
    // The word FFFEh prints as "-2 (FFFEh)".
    if (f.is_signed) return Printf("%d (%04Xh)", static_cast<int16_t>(v), v);
    return Printf(f.element_bytes == 1 ? "%u (%02Xh)" : "%u (%04Xh)", v, v);
  }
  // These two hold text, so they are quoted instead of shown as numbers.
  if (f.name == "banner" || f.name == "exitText") return QuoteForTerminal(module.Bytes(f));
  std::string out;
  // Long fields show eight elements: one of 20 ends in " ... (20 in all)".
  const uint32_t shown = std::min<uint32_t>(f.count, 8);
  for (uint32_t i = 0; i < shown; ++i)
    out += (i ? " " : "") + Printf(f.element_bytes == 1 ? "%02X" : "%04X", element(i));
  if (shown < f.count) out += Printf(" ... (%u in all)", f.count);
  return out;
}

}  // namespace

std::string DescribeIntroImage(std::span<const uint8_t> module,
                               const std::vector<intro::ImageProblem>& problems) {
  // Fields are read at fixed places, so the caller first makes sure that the module reaches
  // intro::kAreasEnd.
  const auto view = formats::ViewModule(module);
  std::string out = "areas (segment from the load module, bytes):\n";
  for (const auto& area : intro::kAreas)
    out += Printf("  %-15s %04Xh:%04Xh  %u bytes\n", std::string(area.name).c_str(), area.segment,
                  area.first_offset, area.size_bytes);
  out += "code: " +
         std::string(
             formats::DescribeCode(formats::IdentifyCode(formats::ProgramKind::kIntro, module))) +
         "\n";
  out += "fields:\n";
  for (const intro::Field* f : intro::kDataFields) {
    if (f->is_reserved()) continue;
    const auto& area = intro::AreaOf(f->area);
    out += Printf("  %-16s %04Xh:%04Xh  ", std::string(f->name).c_str(), area.segment, f->offset) +
           Value(view, *f) + "\n";
  }
  return out + ListProblems(problems);
}

}  // namespace host
