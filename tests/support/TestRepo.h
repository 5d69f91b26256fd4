#pragma once

// Real git repositories for tests, made in private temporary folders with a fixed identity,
// fixed dates and no system or user configuration.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace krel::test {

struct RunResult {
    int exitCode = -1; // -1 when ended by a signal
    std::string out;
    std::string err;
};

// Runs a program (looked up in PATH) in `cwd`, feeding `input` to its standard input.
RunResult runProgram(const std::vector<std::string>& argv, const std::string& cwd, std::string_view input = {},
                     const std::map<std::string, std::string>& extraEnv = {});

// Writes `content` to `path` as it is, making the parent folders first.
void writeFile(const std::string& path, std::string_view content);
// The bytes of a file; empty when it cannot be read.
std::string fileBytes(const std::string& path);

// How the names of the test folders start.
inline constexpr std::string_view testFolderPrefix = "krel-test-";

// Called as a test folder is about to be removed: work still running in it ends first.
void setBeforeTestFolderRemoved(std::function<void()> hook);

// A private temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(std::string_view relative) const { return path_ + "/" + std::string(relative); }

private:
    std::string path_;
};

// Points HOME and the global git configuration into a private folder and keeps git from reading
// system files; every TestRepo calls it, tests that run git themselves call it first.
void isolateGitEnvironment();

class RepoScript;

// A repository made by its methods is a fixture of the run: until the test first asks for its
// folder, git's answers may come from another test that made the same one, and the folder is then
// a copy of that test's repository.
class TestRepo {
public:
    enum class Kind { Normal, Bare };
    explicit TestRepo(Kind kind = Kind::Normal);
    // Wraps an existing folder (a clone, a worktree) without creating anything.
    static TestRepo at(const std::string& path);
    // A new repository in the folder `name` under `parent`, with one commit on main: for tests
    // that need the folders beside it.
    static TestRepo initIn(const TempDir& parent, const std::string& name);

    TestRepo(TestRepo&&) noexcept;
    ~TestRepo();

    const std::string& path() const;
    std::string gitDir() const; // absolute
    std::string file(std::string_view relative) const { return path() + "/" + std::string(relative); }

    // Runs git in the repository; a failing git fails the test and returns its output all the same.
    std::string git(const std::vector<std::string>& args, std::string_view input = {});
    RunResult tryGit(const std::vector<std::string>& args, std::string_view input = {});

    void write(std::string_view relative, std::string_view content);
    void remove(std::string_view relative);

    // Writes the files, stages everything and commits; returns the new commit's id.
    std::string commit(const std::string& message, const std::map<std::string, std::string>& files = {});
    std::string commitFile(const std::string& relative, const std::string& content, const std::string& message);
    // As `commit`, written by hand so that the author and committer lines hold `time` ("<seconds>
    // <zone>") as given: git refuses to make a commit dated before 1970. The author is "Early".
    std::string commitAtRawTime(const std::string& message, const std::string& time,
                                const std::map<std::string, std::string>& files = {});
    // Commits a symbolic link at `relative` pointing to `target`.
    std::string commitLink(const std::string& relative, const std::string& target, const std::string& message);
    void branch(const std::string& name, const std::string& start = "HEAD");
    void checkout(const std::string& ref);
    // Commits `base`, then `local` on the current branch and `remote` on a new branch "feature"
    // made at `base`, and merges "feature" in: the file is left unmerged where the sides differ.
    void mergeConflicting(const std::string& relative, const std::string& base, const std::string& local,
                          const std::string& remote);
    // Rebases a branch "topic" onto the current one until it stops on `relative`: "topic" changed
    // line five cleanly, then line one against "ONE" on the current branch, so HEAD is past the
    // base the rebase names when the conflict comes.
    void rebaseConflictingPastAFirstStep(const std::string& relative);
    // Merges with a merge commit (octopus when several branches are given); returns its id.
    std::string merge(const std::vector<std::string>& branches, const std::string& message);
    // Commits a five-line `relative`, changes its first line on the current branch and its last on
    // a new branch "side", and merges "side" in cleanly: the file differs in the merge from both
    // parents. Returns the merge's id.
    std::string mergeChangingBothSides(const std::string& relative);
    void tag(const std::string& name, const std::string& target = "HEAD");
    void annotatedTag(const std::string& name, const std::string& message, const std::string& target = "HEAD");
    void stash(const std::string& message);
    void addWorktree(const std::string& path, const std::string& newBranch);
    void addSubmodule(const std::string& url, const std::string& relative);
    void gc(bool aggressive = false);
    void writeCommitGraph(bool split = false);

    std::string revParse(const std::string& rev);
    std::vector<std::string> lines(const std::vector<std::string>& args);

private:
    explicit TestRepo(std::string path);
    std::map<std::string, std::string> dateEnv();

    std::shared_ptr<TempDir> dir_;
    std::string path_;
    std::unique_ptr<RepoScript> script_; // after dir_: it may keep the repository as it goes
    mutable std::string gitDir_;
    int clock_ = 0;
};

std::vector<std::string> splitLines(std::string_view text);

} // namespace krel::test
