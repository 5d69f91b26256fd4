/*
 * Looks at running processes through the numbered folders of /proc, reading each command line
 * afresh on every call, so a process that ends between listing and reading contributes an empty
 * string.
 */
#include "support/Processes.h"

#include "support/TestRepo.h"

namespace krel::test {

std::string procFile(const std::filesystem::path& path)
{
    try {
        return fileBytes(path.string());
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::filesystem::path> processFolders()
{
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename();
        // Process folders have names of digits alone; entries such as "self" are passed over.
        if (name.find_first_not_of("0123456789") == std::string::npos)
            folders.push_back(it->path());
    }
    return folders;
}

std::vector<std::string> processCommandLines()
{
    std::vector<std::string> lines;
    for (const auto& folder : processFolders())
        lines.push_back(procFile(folder / "cmdline"));
    return lines;
}

int processesNaming(const std::string& text)
{
    int count = 0;
    // The calling process counts as well if its own command line contains the text.
    for (const std::string& commandLine : processCommandLines())
        if (commandLine.find(text) != std::string::npos)
            ++count;
    return count;
}

} // namespace krel::test
