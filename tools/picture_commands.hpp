#pragma once
// picture-tool's subcommands, each in its own file: its options and help added to the app,
// and the step the main runs when it is the command given.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "host/stop.hpp"

namespace tools {

struct Command {
  CLI::App* app;                         // the subcommand, to ask whether it was given
  std::function<host::Step<int>()> run;  // its step, once the line is parsed
};

// Each adds its subcommand to `app`; `exit_status` ends every help text.
Command AddToPcxCommand(CLI::App& app, const std::string& exit_status);
Command AddFromPcxCommand(CLI::App& app, const std::string& exit_status);
Command AddThumbnailCommand(CLI::App& app, const std::string& exit_status);
Command AddConvertCommand(CLI::App& app, const std::string& exit_status);
Command AddGalleryCommand(CLI::App& app, const std::string& exit_status);
Command AddUnpackCommand(CLI::App& app, const std::string& exit_status);
Command AddPackCommand(CLI::App& app, const std::string& exit_status);
Command AddNewCommand(CLI::App& app, const std::string& exit_status);

}  // namespace tools
