#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bt::process {

// What to start: program, working directory, arguments, extra environment and input.
struct Command {
    std::string path;
    std::optional<std::string> currentDir;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env; // set on top of ours; later pairs win
    std::optional<std::string> input;                      // absent or empty: the null device
    std::optional<std::string> outputPath;                 // standard output written into this file

    // The program followed by each argument after one space, for error messages.
    std::string text() const;
};

} // namespace bt::process
