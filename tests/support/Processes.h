#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace krel::test {

// One file of a process under /proc; empty once the process is gone (reading it then fails,
// which the standard streams report by throwing).
std::string procFile(const std::filesystem::path& path);

// The folders under /proc of the processes running now; the listing ends early, without an
// error, when the folder changes under it.
std::vector<std::filesystem::path> processFolders();

// Command lines of the processes running now, NUL after each argument.
std::vector<std::string> processCommandLines();

// How many processes running now name `text` in their command line.
int processesNaming(const std::string& text);

} // namespace krel::test
