/*
 * Runs child programs with captured output and builds git repositories on top of that. The
 * repository helpers send their git commands and file writes to script_, whose answers may be
 * shared between tests until path() ends the script; file() and gitDir() go through path() and so
 * end it too. A clock in each repository dates the git runs sent to the script, so the number and
 * order of calls decide commit dates and with them commit ids. The environment has to be isolated
 * before the first git run, which the public constructor and at() see to.
 */
#include "support/TestRepo.h"

#include "support/RepoScript.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace krel::test {

namespace fs = std::filesystem;

// The exit code stays -1 when the pipes or the child cannot be made, just as when a signal ends
// the child; after a failed spawn `err` tells the reason.
RunResult runProgram(const std::vector<std::string>& argv, const std::string& cwd, std::string_view input,
                     const std::map<std::string, std::string>& extraEnv)
{
    RunResult result;
    int inPipe[2], outPipe[2], errPipe[2];
    // Close-on-exec: a child another thread starts meanwhile must not keep these pipes open, or
    // the read below would wait for that child to end.
    if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC))
        return result;

    // A test's own git reads (a status polled while the application applies a patch) must never
    // hold the index lock that the application's command is about to take.
    std::map<std::string, std::string> env = extraEnv;
    // try_emplace leaves a value given in extraEnv alone, while an inherited one is replaced by 0
    // below.
    env.try_emplace("GIT_OPTIONAL_LOCKS", "0");
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        // An inherited variable that `env` also sets is dropped, so that the child sees each such
        // name once, with the new value.
        if (!env.count(key))
            envStrings.push_back(entry);
    }
    for (const auto& [k, v] : env)
        envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    // The pointers are taken only after envStrings is complete: growing the vector would move its
    // strings and leave earlier pointers dangling.
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& s : args)
        argp.push_back(s.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 gives the child descriptors 0, 1 and 2 without the close-on-exec flag, so these copies
    // survive the exec while the pipe's own descriptors do not.
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    // The program is looked up in this process's PATH, not in one passed through extraEnv. The
    // call returns the error number itself, which is why rc and not errno goes to strerror.
    const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends: a write end still open here would keep the reads below
    // from ever reaching the end of the output.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        result.err = std::string("spawn failed: ") + std::strerror(rc);
        return result;
    }

    // Feed input while draining both outputs so large transfers never deadlock.
    size_t written = 0;
    int inFd = inPipe[1];
    // With no input the pipe is closed at once, so a child that reads its standard input sees the
    // end instead of waiting.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    char buf[65536];
    // Runs until both outputs have ended and the input is written or given up. A process the child
    // leaves behind with an inherited output open keeps the loop going too.
    while (outOpen || errOpen || inFd >= 0) {
        pollfd fds[3];
        int n = 0;
        if (outOpen)
            fds[n++] = {outPipe[0], POLLIN, 0};
        if (errOpen)
            fds[n++] = {errPipe[0], POLLIN, 0};
        if (inFd >= 0)
            fds[n++] = {inFd, POLLOUT, 0};
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < n; ++i) {
            // Any event counts, not just POLLIN: a hang-up without data still needs the read that
            // returns 0 and marks the output as ended.
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == inFd) {
                const ssize_t w = write(inFd, input.data() + written, input.size() - written);
                if (w > 0)
                    written += size_t(w);
                // A failed write ends the feeding without failing the run, since a program may
                // exit without reading all its input. Closing the pipe is what tells the child
                // that the input is complete.
                if (w < 0 || written == input.size()) {
                    close(inFd);
                    inFd = -1;
                }
                continue;
            }
            const ssize_t r = read(fds[i].fd, buf, sizeof buf);
            if (r > 0) {
                (fds[i].fd == outPipe[0] ? result.out : result.err).append(buf, size_t(r));
            } else if (r == 0 || errno != EINTR) {
                (fds[i].fd == outPipe[0] ? outOpen : errOpen) = false;
            }
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    // A signal arriving here may interrupt the wait; it is repeated so that the child is reaped
    // and its status is real.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TempDir::TempDir()
{
    // mkdtemp replaces the six X's in place, so `tmpl` holds the real name afterwards.
    std::string tmpl = (fs::temp_directory_path() / (std::string(testFolderPrefix) + "XXXXXX")).string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    // Symbolic links in the temporary path are resolved, so that the path compares equal to the
    // resolved ones git prints.
    path_ = fs::canonical(tmpl).string();
}

namespace {

std::function<void()>& beforeTestFolderRemoved()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void setBeforeTestFolderRemoved(std::function<void()> hook)
{
    beforeTestFolderRemoved() = std::move(hook);
}

TempDir::~TempDir()
{
    // The hook runs while the folder still exists, for every TempDir, including the one that
    // serves as HOME.
    if (beforeTestFolderRemoved())
        beforeTestFolderRemoved()();
    // With an error code remove_all reports failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void isolateGitEnvironment()
{
    static std::once_flag once;
    // Only the first call sets anything; a variable that a test changes later is not put back by
    // another TestRepo.
    std::call_once(once, [] {
        static TempDir home; // lives for the whole test program
        const std::string config = home.file(".gitconfig");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before git reads it. Automatic gc and maintenance are off so that git does not repack a
        // repository on its own in the middle of a test.
        std::ofstream(config) << "[user]\n\tname = Krel Test\n\temail = test@krel.invalid\n"
                                 "[init]\n\tdefaultBranch = main\n"
                                 "[protocol \"file\"]\n\tallow = always\n"
                                 "[commit]\n\tgpgsign = false\n"
                                 "[gc]\n\tauto = 0\n"
                                 "[maintenance]\n\tauto = false\n";
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.file(".config").c_str(), 1);
        setenv("GIT_CONFIG_GLOBAL", config.c_str(), 1);
        setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        setenv("GIT_AUTHOR_NAME", "Krel Test", 1);
        setenv("GIT_AUTHOR_EMAIL", "test@krel.invalid", 1);
        setenv("GIT_COMMITTER_NAME", "Krel Test", 1);
        setenv("GIT_COMMITTER_EMAIL", "test@krel.invalid", 1);
        // git's messages stay untranslated, which TestRepo::git relies on when it looks for the
        // index lock error.
        setenv("LANG", "C", 1);
        setenv("LC_ALL", "C", 1);
        // An inherited GIT_DIR or GIT_WORK_TREE would send git to another repository, whatever
        // folder it runs in.
        unsetenv("GIT_DIR");
        unsetenv("GIT_WORK_TREE");
    });
}

TestRepo::TestRepo(Kind kind)
{
    isolateGitEnvironment();
    dir_ = std::make_shared<TempDir>();
    path_ = dir_->path();
    // Uses path_ and not path(), which would end the script before its first step. The init below
    // becomes that step.
    script_ = std::make_unique<RepoScript>(path_, true);
    if (kind == Kind::Bare)
        git({"init", "-q", "--bare"});
    else
        git({"init", "-q"});
}

// dir_ stays null, so the folder is not removed with the object. script_ is built from path_,
// which is declared earlier and thus already set.
TestRepo::TestRepo(std::string path) : path_(std::move(path)), script_(std::make_unique<RepoScript>(path_, false)) {}

TestRepo TestRepo::at(const std::string& path)
{
    isolateGitEnvironment();
    // canonical throws when the folder does not exist.
    return TestRepo(fs::canonical(path).string());
}

TestRepo TestRepo::initIn(const TempDir& parent, const std::string& name)
{
    fs::create_directory(parent.file(name));
    TestRepo repo = at(parent.file(name));
    repo.git({"init", "-q", "-b", "main"});
    repo.commit("base", {{"a.txt", "a\n"}});
    return repo;
}

// Defined here, where RepoScript is a complete type, as the unique_ptr to it needs for deletion.
TestRepo::TestRepo(TestRepo&&) noexcept = default;
TestRepo::~TestRepo() = default;

const std::string& TestRepo::path() const
{
    script_->end(); // whoever has the folder may read or change it behind the script's back
    return path_;
}

std::string TestRepo::gitDir() const
{
    // Asked once and then kept. This run bypasses the script, so it does not move the clock.
    if (gitDir_.empty()) {
        gitDir_ = runProgram({"git", "rev-parse", "--absolute-git-dir"}, path()).out;
        while (!gitDir_.empty() && gitDir_.back() == '\n')
            gitDir_.pop_back();
    }
    return gitDir_;
}

std::map<std::string, std::string> TestRepo::dateEnv()
{
    // Distinct, increasing times keep date orders deterministic.
    const std::string date = "@" + std::to_string(1700000000 + 60 * ++clock_) + " +0000";
    return {{"GIT_AUTHOR_DATE", date}, {"GIT_COMMITTER_DATE", date}};
}

RunResult TestRepo::tryGit(const std::vector<std::string>& args, std::string_view input)
{
    // A failure is left to the caller; each call, a repeated one included, takes a new date.
    return script_->git(args, input, dateEnv());
}

std::string TestRepo::git(const std::vector<std::string>& args, std::string_view input)
{
    // The application's own reads (a diff of the selected file) may hold the index lock for a
    // moment while the test prepares the repository: wait that out, as a user would.
    RunResult r = tryGit(args, input);
    // At most 50 repeats 100 ms apart, about five seconds. Only the lock error is retried; other
    // failures are reported at once.
    for (int attempt = 0; attempt < 50 && r.exitCode != 0 && r.err.find("index.lock': File exists") != std::string::npos;
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        r = tryGit(args, input);
    }
    if (r.exitCode != 0) {
        std::string cmd = "git";
        for (const auto& a : args)
            cmd += " " + a;
        ADD_FAILURE() << cmd << " failed (" << r.exitCode << "): " << r.err;
    }
    return r.out;
}

void writeFile(const std::string& path, std::string_view content)
{
    fs::create_directories(fs::path(path).parent_path());
    // Closed on exec: a process another thread starts meanwhile must not keep the file open for
    // writing, or running it as a script fails with "Text file busy".
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wbe"), &std::fclose);
    if (file)
        std::fwrite(content.data(), 1, content.size(), file.get());
}

std::string fileBytes(const std::string& path)
{
    // A stream that failed to open yields no characters, hence the empty result.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TestRepo::write(std::string_view relative, std::string_view content) { script_->write(relative, content); }

void TestRepo::remove(std::string_view relative) { script_->remove(relative); }

std::string TestRepo::commit(const std::string& message, const std::map<std::string, std::string>& files)
{
    for (const auto& [name, content] : files)
        write(name, content);
    // Stages deletions and earlier writes too, not just `files`. In a new repository init is run
    // 1, this is run 2 and the commit is run 3, dated 1700000180.
    git({"add", "-A"});
    git({"commit", "-q", "--allow-empty", "-m", message});
    return revParse("HEAD");
}

std::string TestRepo::commitAtRawTime(const std::string& message, const std::string& time,
                                      const std::map<std::string, std::string>& files)
{
    for (const auto& [name, content] : files)
        write(name, content);
    git({"add", "-A"});
    const std::string tree = git({"write-tree"}).substr(0, 40);
    // Fails in a repository without commits, and the object then gets no parent line. Otherwise
    // head.out still ends in the newline that closes that line.
    const RunResult head = tryGit({"rev-parse", "-q", "--verify", "HEAD"});
    const std::string signature = "Early <early@krel.invalid> " + time + "\n";
    const std::string object = "tree " + tree + "\n" + (head.exitCode == 0 ? "parent " + head.out : "") + "author " +
                               signature + "committer " + signature + "\n" + message + "\n";
    const std::string sha = git({"hash-object", "-t", "commit", "-w", "--stdin"}, object).substr(0, 40);
    // Moves the branch HEAD points to. The index already matches the commit, since the tree was
    // written from it.
    git({"update-ref", "HEAD", sha});
    return sha;
}

std::string TestRepo::commitFile(const std::string& relative, const std::string& content, const std::string& message)
{
    return commit(message, {{relative, content}});
}

std::string TestRepo::commitLink(const std::string& relative, const std::string& target, const std::string& message)
{
    // file() ends the script first, so the link is made in the real folder. `target` is stored as
    // given, not resolved.
    std::filesystem::create_symlink(target, file(relative));
    git({"add", "--", relative});
    git({"commit", "-q", "-m", message});
    return revParse("HEAD");
}

void TestRepo::branch(const std::string& name, const std::string& start) { git({"branch", name, start}); }

void TestRepo::checkout(const std::string& ref) { git({"checkout", "-q", ref}); }

void TestRepo::mergeConflicting(const std::string& relative, const std::string& base, const std::string& local,
                                const std::string& remote)
{
    commitFile(relative, base, "base");
    const std::string current = git({"symbolic-ref", "--short", "HEAD"});
    // The branch is made before the local commit, so both sides start from `base`.
    branch("feature");
    commitFile(relative, local, "local");
    checkout("feature");
    commitFile(relative, remote, "remote");
    checkout(current.substr(0, current.find_last_not_of('\n') + 1));
    // tryGit, because a merge that stops on a conflict exits with an error that git() would report
    // as a test failure.
    tryGit({"merge", "feature"});
}

void TestRepo::rebaseConflictingPastAFirstStep(const std::string& relative)
{
    commitFile(relative, "one\ntwo\nthree\nfour\nfive\n", "base");
    const std::string current = git({"symbolic-ref", "--short", "HEAD"});
    branch("topic");
    commitFile(relative, "ONE\ntwo\nthree\nfour\nfive\n", "main's change");
    checkout("topic");
    // Line five is untouched on the current branch, so this commit replays; the next one rewrites
    // line one, which is "ONE" there, and stops the rebase.
    commitFile(relative, "one\ntwo\nthree\nfour\nFIVE\n", "replayed cleanly");
    commitFile(relative, "one, topic\ntwo\nthree\nfour\nFIVE\n", "conflicting");
    tryGit({"rebase", current.substr(0, current.find_last_not_of('\n') + 1)});
}

std::string TestRepo::merge(const std::vector<std::string>& branches, const std::string& message)
{
    // --no-ff makes a merge commit even where git could just move the branch forward.
    std::vector<std::string> args{"merge", "-q", "--no-ff", "-m", message};
    args.insert(args.end(), branches.begin(), branches.end());
    git(args);
    return revParse("HEAD");
}

std::string TestRepo::mergeChangingBothSides(const std::string& relative)
{
    std::string current = git({"branch", "--show-current"});
    // Cuts the trailing newline: "main\n" becomes "main". HEAD must be on a branch, as the name is
    // checked out again below.
    current.erase(current.find_last_not_of('\n') + 1);
    commit("base", {{relative, "1\n2\n3\n4\n5\n"}});
    branch("side");
    // Starting on main, the merge ends as "main\n2\n3\n4\nside\n": three unchanged lines lie
    // between the two edits, so they do not conflict.
    commit(current + " " + relative, {{relative, current + "\n2\n3\n4\n5\n"}});
    checkout("side");
    commit("side " + relative, {{relative, "1\n2\n3\n4\nside\n"}});
    checkout(current);
    return merge({"side"}, "both sides of " + relative);
}

void TestRepo::tag(const std::string& name, const std::string& target) { git({"tag", name, target}); }

void TestRepo::annotatedTag(const std::string& name, const std::string& message, const std::string& target)
{
    git({"tag", "-a", name, "-m", message, target});
}

void TestRepo::stash(const std::string& message) { git({"stash", "push", "-q", "-m", message}); }

void TestRepo::addWorktree(const std::string& path, const std::string& newBranch)
{
    git({"worktree", "add", "-q", "-b", newBranch, path});
}

void TestRepo::addSubmodule(const std::string& url, const std::string& relative)
{
    // git refuses file URLs for submodules by default. The submodule is only staged here; the
    // caller commits it.
    git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", url, relative});
}

void TestRepo::gc(bool aggressive)
{
    // --prune=now drops unreachable objects at once instead of leaving recent ones for a grace
    // period.
    if (aggressive)
        git({"gc", "-q", "--aggressive", "--prune=now"});
    else
        git({"gc", "-q", "--prune=now"});
}

void TestRepo::writeCommitGraph(bool split)
{
    // no-merge adds a new layer on top of existing graph files, so repeated calls build a chain;
    // otherwise a single file is written.
    if (split)
        git({"commit-graph", "write", "--reachable", "--split=no-merge"});
    else
        git({"commit-graph", "write", "--reachable"});
}

std::string TestRepo::revParse(const std::string& rev)
{
    std::string out;
    if (rev == "HEAD") {
        dateEnv(); // the clock moves as for any git run, so that later commits keep their dates
        const RunResult head = script_->head();
        if (head.exitCode != 0)
            ADD_FAILURE() << "git rev-parse --verify HEAD failed (" << head.exitCode << "): " << head.err;
        out = head.out;
    } else {
        // --end-of-options keeps a `rev` that begins with a dash from being read as an option.
        out = git({"rev-parse", "--verify", "--end-of-options", rev});
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::vector<std::string> TestRepo::lines(const std::vector<std::string>& args) { return splitLines(git(args)); }

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos)
            nl = text.size();
        out.emplace_back(text.substr(start, nl - start));
        // Empty lines are kept, but a final newline adds none: "a\n\nb\n" gives "a", "", "b".
        start = nl + 1;
    }
    return out;
}

} // namespace krel::test
