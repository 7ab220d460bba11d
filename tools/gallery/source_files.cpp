/*
 * Walks a folder for the files a gallery may show and gives each as a SitePath relative to it;
 * RelativeName joins such a path with slashes.
 */
#include "tools/gallery/source_files.hpp"

#include <algorithm>
#include <system_error>

namespace tools::gallery {

std::vector<SitePath> ListSourceFiles(const std::filesystem::path& folder,
                                      const std::filesystem::path& skip) {
  namespace fs = std::filesystem;
  std::vector<SitePath> files;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                        error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    const fs::directory_entry& entry = *walk;
    const std::string name = entry.path().filename().string();
    std::error_code status_error;
    // The entry's own type, links not followed: a link to a folder is no directory here, so it
    // falls through to the file test and is passed over.
    const fs::file_status own = entry.symlink_status(status_error);
    if (name.starts_with(".")) {
      if (fs::is_directory(own)) walk.disable_recursion_pending();
      continue;
    }
    if (fs::is_directory(own)) {
      // Compared as places on the disk, so another spelling of the site's path matches too.
      if (!skip.empty() && fs::equivalent(entry.path(), skip, status_error))
        walk.disable_recursion_pending();
      continue;
    }
    // A link is taken when it leads to a regular file; reading it beneath the folder decides
    // whether it may be read.
    if (!fs::is_regular_file(own) &&
        !(fs::is_symlink(own) && fs::is_regular_file(entry.status(status_error))))
      continue;
    SitePath path;
    for (const fs::path& part : entry.path().lexically_relative(folder))
      path.push_back(part.string());
    files.push_back(std::move(path));
  }
  // Names are compared one by one, so {"a", "b"} comes before {"a.b"}, though "a.b" sorts before
  // "a/b" as text.
  std::sort(files.begin(), files.end());
  return files;
}

std::string RelativeName(const SitePath& path) {
  std::string name;
  for (const std::string& part : path) name += (name.empty() ? "" : "/") + part;
  return name;
}

}  // namespace tools::gallery
