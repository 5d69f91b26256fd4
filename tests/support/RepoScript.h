#pragma once

// The steps that made a test repository, for as long as nothing but the steps has touched its
// folder. Until then the folder may stay empty: git's answers come from the run's fixture cache
// when another test ran the same script, and the repository is copied from there once someone
// needs the folder.

#include "support/TestRepo.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace krel::test {

class RepoScript {
public:
    // `fresh`: an empty folder that the steps fill; otherwise an existing repository, changed at once.
    RepoScript(std::string folder, bool fresh)
        : folder_(std::move(folder))
        , state_(fresh ? State::Replaying : State::Ended)
    {
    }
    ~RepoScript();
    RepoScript(const RepoScript&) = delete;
    RepoScript& operator=(const RepoScript&) = delete;

    RunResult git(const std::vector<std::string>& args, std::string_view input,
                  const std::map<std::string, std::string>& env);
    void write(std::string_view relative, std::string_view content);
    void remove(std::string_view relative);
    // HEAD's commit id as `git rev-parse --verify HEAD` prints it, read from the repository's
    // files where they tell it plainly: most tests ask after every commit.
    RunResult head();
    // Makes the folder hold the repository and hands it over: the test may now do anything with it.
    void end();

private:
    struct Step {
        enum class Kind { Git, Write, Remove, Head } kind;
        std::vector<std::string> args; // the git arguments, or the relative path
        std::string data; // git's input, or the file's content
        std::map<std::string, std::string> env;
        std::string key; // of the script up to and including this step
    };
    // Replaying: the folder may be behind the script, git's answers come from the cache.
    // Building: the folder holds the repository the script made so far.
    enum class State { Replaying, Building, Ended };

    static bool reachesOutside(const Step& step);
    static bool answers(const Step& step) { return step.kind == Step::Kind::Git || step.kind == Step::Kind::Head; }
    static std::string describe(const Step& step); // everything the step's outcome depends on
    RunResult add(Step step);
    RunResult perform(const Step& step) const;
    RunResult readHead() const;
    void build();

    std::string folder_;
    std::vector<Step> steps_;
    State state_;
};

} // namespace krel::test
