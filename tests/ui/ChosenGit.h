#pragma once

// A git of the test's own as the one every git run starts: a script that runs some shell lines
// of the test's before the system's git, so that a test can hold git back while it looks at the
// window. The git run before is chosen again when the object goes.

#include "Runs/Environment/GitRunSettings.h"
#include "support/StubPrograms.h"

#include <filesystem>
#include <string>

namespace krel::test {

class ChosenGit {
public:
    // `before` runs first, with git's arguments in "$@"; then the system's git runs.
    explicit ChosenGit(const std::string& before)
    {
        std::filesystem::create_directories(prefix_ + "/bin");
        std::filesystem::create_directories(prefix_ + "/libexec");
        std::filesystem::create_directory_symlink("/usr/lib/git-core", prefix_ + "/libexec/git-core");
        writeScript(prefix_ + "/bin/git", before + "exec /usr/bin/git \"$@\"\n");
        GitRunSettings chosen = saved_;
        chosen.gitInstance = GitInstance::custom(QString::fromStdString(prefix_ + "/bin/git"));
        GitRunSettings::set(chosen);
    }
    ~ChosenGit() { GitRunSettings::set(saved_); }
    ChosenGit(const ChosenGit&) = delete;
    ChosenGit& operator=(const ChosenGit&) = delete;

    // Names the script's folder: in the command line of every git it runs.
    const std::string& prefix() const { return prefix_; }

private:
    GitRunSettings saved_ = GitRunSettings::current();
    TempDir dir_;
    std::string prefix_ = dir_.path() + "/chosen git";
};

} // namespace krel::test
