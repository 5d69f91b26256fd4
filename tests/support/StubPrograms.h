#pragma once

// Small shell programs standing in for the ones a test cannot rely on (editors, hooks).

#include "support/TestRepo.h"

#include <string>
#include <string_view>

namespace krel::test {

// A shell script at `path` that only its owner reads and runs.
void writeScript(const std::string& path, std::string_view body);

// A folder put first in PATH while the object lives, for programs the application looks up there.
class ProgramsOnPath {
public:
    ProgramsOnPath();
    ~ProgramsOnPath();
    ProgramsOnPath(const ProgramsOnPath&) = delete;
    ProgramsOnPath& operator=(const ProgramsOnPath&) = delete;

    // Adds a program named `name` running `body`; answers its path.
    std::string add(const std::string& name, std::string_view body);
    std::string file(const std::string& name) const { return folder_.file(name); }

private:
    TempDir folder_;
    std::string savedPath_;
};

} // namespace krel::test
