/*
 * Turns a built load module into the bytes of an executable file, or refuses to. FinishPack drives
 * the other functions in a fixed order: settings left unread, problems with the module, the
 * header, the overlay. The first failure ends the pack with a message and no bytes. Problems
 * travel as finished lines of text, so that one flag can turn the whole list from a refusal into
 * warnings.
 */
#include "tools/kit/settings_layout.hpp"

#include "platform/dos/mz_executable.hpp"
#include "platform/pc.hpp"

namespace tools::kit {

Result<void> RefuseOrWarn(const std::vector<std::string>& problems, bool allow_broken,
                          std::vector<std::string>& warnings) {
  if (!problems.empty() && !allow_broken) {
    // Only the first problem is quoted and the rest are counted: three problems end in "(and 2
    // more)".
    const std::size_t more = problems.size() - 1;
    return BadData(problems.front() +
                   (more == 0 ? "" : " (and " + std::to_string(more) + " more)") +
                   "; --allow-broken writes it all the same");
  }
  for (const std::string& problem : problems) warnings.push_back("warning: " + problem);
  return {};
}

void AddLoadProblem(std::span<const uint8_t> module, std::vector<std::string>& problems) {
  // Goes to the front of the list, because RefuseOrWarn quotes only the first problem when it
  // refuses.
  if (auto fits = pc::CheckLoadModuleFits(module.size(), pc::Pc::kLargestLoadModule); !fits)
    problems.insert(problems.begin(),
                    "no player can load the packed file: " + fits.error().message);
}

Result<std::vector<uint8_t>> KeptHeaderBefore(const host::InputFolder& folder,
                                              const std::string& header_name,
                                              std::span<const uint8_t> module) {
  constexpr std::size_t kFixedHeaderBytes = 0x1C;  // the fields before the relocation table
  auto header = ReadPart(folder, header_name, kFixedHeaderBytes, pc::kLargestMzHeaderBytes);
  if (!header) return tl::unexpected(header.error());
  header->insert(header->end(), module.begin(), module.end());
  return std::move(*header);
}

Result<void> AppendPart(std::vector<uint8_t>& bytes, const host::InputFolder& folder,
                        const std::string& name) {
  if (name.empty()) return {};
  auto part = ReadPart(folder, name, 0, kLargestPartBytes);
  if (!part) return tl::unexpected(part.error());
  bytes.insert(bytes.end(), part->begin(), part->end());
  return {};
}

Result<std::vector<uint8_t>> FinishPack(const LoadedSettings& loaded, const PackEnd& end,
                                        bool allow_broken, std::vector<std::string>& warnings) {
  // Comes after the packer has asked for its settings: a key first asked for later than this would
  // be refused here as unread.
  if (auto done = loaded.settings.RefuseUnread(); !done) return BadData(done.error().message);
  std::vector<std::string> problems = end.problems();
  AddLoadProblem(end.module, problems);
  if (auto done = RefuseOrWarn(problems, allow_broken, warnings); !done)
    return tl::unexpected(done.error());
  std::vector<uint8_t> bytes;
  if (end.kept_header.empty()) {
    bytes = end.build();
  } else {
    auto kept = KeptHeaderBefore(loaded.folder, end.kept_header, end.module);
    if (!kept) return tl::unexpected(kept.error());
    bytes = std::move(*kept);
  }
  if (auto done = AppendPart(bytes, loaded.folder, end.overlay); !done)
    return tl::unexpected(done.error());
  return bytes;
}

}  // namespace tools::kit
