#pragma once
// The files of the folder a gallery is made of: every regular file beneath it (or link to
// one), in sub-folders too, in byte order of their paths. Hidden names (".") are left out,
// links to folders are not followed (no loops, nothing outside), and so is the site when it
// lies inside the folder. Which files are intros or pictures is told later, by their bytes.

#include <filesystem>
#include <vector>

#include "tools/gallery/site_folder.hpp"

namespace tools::gallery {

// `skip`: a folder not to enter (the site), or empty.
std::vector<SitePath> ListSourceFiles(const std::filesystem::path& folder,
                                      const std::filesystem::path& skip);

// "FOLDER/.../NAME" for InputFolder.
std::string RelativeName(const SitePath& path);

}  // namespace tools::gallery
