/*
 * Writes executable shell scripts, and keeps a private folder at the head of PATH from
 * construction to destruction, when the saved value is put back.
 */
#include "support/StubPrograms.h"

#include <filesystem>

#include <stdlib.h>

namespace krel::test {

void writeScript(const std::string& path, std::string_view body)
{
    writeFile(path, "#!/bin/sh\n" + std::string(body));
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

ProgramsOnPath::ProgramsOnPath() : savedPath_(getenv("PATH") ? getenv("PATH") : "")
{
    // The folder comes first, so a stub hides an installed program of the same name.
    setenv("PATH", (folder_.path() + ':' + savedPath_).c_str(), 1);
}

ProgramsOnPath::~ProgramsOnPath() { setenv("PATH", savedPath_.c_str(), 1); }

std::string ProgramsOnPath::add(const std::string& name, std::string_view body)
{
    writeScript(folder_.file(name), body);
    return folder_.file(name);
}

} // namespace krel::test
