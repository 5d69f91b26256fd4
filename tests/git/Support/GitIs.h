#pragma once

#include "Runs/Environment/GitRunSettings.h"

namespace krel::test {

// Runs "git" as another program while the object lives, to drive the runs with plain shell
// scripts.
class GitIs {
public:
    explicit GitIs(const QString& program)
    {
        auto settings = saved_;
        settings.gitInstance = GitInstance::custom(program);
        GitRunSettings::set(settings);
    }
    ~GitIs() { GitRunSettings::set(saved_); }
    GitIs(const GitIs&) = delete;
    GitIs& operator=(const GitIs&) = delete;

private:
    GitRunSettings saved_ = GitRunSettings::current();
};

} // namespace krel::test
