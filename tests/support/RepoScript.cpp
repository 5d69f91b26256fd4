#include "support/RepoScript.h"

#include "support/FixtureCache.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

extern char** environ;

namespace krel::test {

namespace {

// What git reads besides the repository and the step: the environment we give it and the global file.
std::string gitSurroundings()
{
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if ((entry.starts_with("GIT_") && !entry.starts_with("GIT_CONFIG_GLOBAL=")) || entry.starts_with("LANG=")
            || entry.starts_with("LC_ALL="))
            entries.emplace_back(entry);
    }
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (const auto& entry : entries)
        out.append(entry).push_back('\0');
    if (const char* global = std::getenv("GIT_CONFIG_GLOBAL")) {
        std::ifstream in(global, std::ios::binary);
        out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

bool namesATestFolder(std::string_view text)
{
    return text.find(testFolderPrefix) != std::string_view::npos;
}

// git's command word, when only `-c` settings come before it (no other folder or repository).
std::string_view commandOf(const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-c")
            ++i;
        else
            return args[i].starts_with('-') ? std::string_view() : std::string_view(args[i]);
    }
    return {};
}

// The work tree's index file: in its `.git` folder, or where its `.git` file points; none when bare.
std::filesystem::path indexOf(const std::filesystem::path& workTree)
{
    const std::filesystem::path dotGit = workTree / ".git";
    if (std::filesystem::is_directory(dotGit))
        return dotGit / "index";
    std::ifstream in(dotGit);
    std::string line;
    if (!std::getline(in, line) || !line.starts_with("gitdir: "))
        return {};
    const std::filesystem::path gitDir(line.substr(8));
    return (gitDir.is_absolute() ? gitDir : workTree / gitDir) / "index";
}

// A test's own git leaves the repository's index lock alone: the application may be changing the
// index that moment, and its git would fail on the lock. git status refreshes the index only while
// optional locks are allowed; git diff refreshes it whatever they say, so it reads a copy.
class IndexLeftAlone {
public:
    IndexLeftAlone(const std::filesystem::path& workTree, const std::vector<std::string>& args,
                   std::map<std::string, std::string>& env)
    {
        env.emplace("GIT_OPTIONAL_LOCKS", "0");
        if (commandOf(args) != "diff" || std::find(args.begin(), args.end(), "--no-index") != args.end())
            return;
        const std::filesystem::path index = indexOf(workTree);
        static std::atomic<unsigned> copies = 0;
        const std::filesystem::path copy = std::filesystem::temp_directory_path()
            / ("krel-test-index-" + std::to_string(getpid()) + "-" + std::to_string(copies++));
        std::error_code failed;
        if (index.empty() || !std::filesystem::copy_file(index, copy, failed))
            return;
        copy_ = copy;
        // With the index's own time: git trusts an entry no older than its index file only when
        // that file is the one written with it, so a newer copy would hide a change made in the
        // same instant as the index.
        std::filesystem::last_write_time(copy, std::filesystem::last_write_time(index, failed), failed);
        env["GIT_INDEX_FILE"] = copy.string();
    }
    ~IndexLeftAlone()
    {
        std::error_code ignored;
        if (!copy_.empty()) {
            std::filesystem::remove(copy_, ignored);
            std::filesystem::remove(copy_.string() + ".lock", ignored);
        }
    }
    IndexLeftAlone(const IndexLeftAlone&) = delete;
    IndexLeftAlone& operator=(const IndexLeftAlone&) = delete;

private:
    std::filesystem::path copy_;
};

} // namespace

// A step that names another folder or reaches out of this one makes a repository of its own.
bool RepoScript::reachesOutside(const Step& step)
{
    return namesATestFolder(step.data) || std::any_of(step.args.begin(), step.args.end(), [](const std::string& a) {
               return namesATestFolder(a) || a.starts_with('/') || a.starts_with("..")
                   || a.find("/..") != std::string::npos || a == "--global" || a == "--system";
           });
}

std::string RepoScript::describe(const Step& step)
{
    std::string out {char('0' + int(step.kind))};
    const auto field = [&](std::string_view text) { out.append(std::to_string(text.size())).append(":").append(text); };
    for (const auto& a : step.args)
        field(a);
    field(step.data);
    for (const auto& [name, value] : step.env)
        field(name + "=" + value);
    if (step.kind == Step::Kind::Git)
        field(gitSurroundings());
    return out;
}

RepoScript::~RepoScript()
{
    if (state_ == State::Building)
        end();
}

RunResult RepoScript::git(const std::vector<std::string>& args, std::string_view input,
                          const std::map<std::string, std::string>& env)
{
    return add({Step::Kind::Git, args, std::string(input), env, {}});
}

void RepoScript::write(std::string_view relative, std::string_view content)
{
    add({Step::Kind::Write, {std::string(relative)}, std::string(content), {}, {}});
}

void RepoScript::remove(std::string_view relative)
{
    add({Step::Kind::Remove, {std::string(relative)}, {}, {}, {}});
}

RunResult RepoScript::head()
{
    return add({Step::Kind::Head, {}, {}, {}, {}});
}

void RepoScript::end()
{
    if (state_ == State::Replaying)
        build();
    if (state_ == State::Building && !steps_.empty())
        fixtures::keepRepository(steps_.back().key, folder_);
    state_ = State::Ended;
}

RunResult RepoScript::add(Step step)
{
    if (state_ != State::Ended && reachesOutside(step))
        end();
    if (state_ == State::Ended)
        return perform(step);
    step.key = fixtures::nextKey(steps_.empty() ? std::string() : steps_.back().key, describe(step));

    if (state_ == State::Replaying) {
        std::optional<RunResult> known;
        if (!answers(step) || (known = fixtures::result(step.key))) {
            steps_.push_back(std::move(step));
            return known.value_or(RunResult {});
        }
        build();
    }
    const RunResult result = perform(step);
    // An answer that names this folder is of no use to another test.
    if (answers(step) && !namesATestFolder(result.out) && !namesATestFolder(result.err))
        fixtures::keepResult(step.key, result);
    steps_.push_back(std::move(step));
    // Tests often share the start of a script: a state kept now and then spares the next one most of it.
    if (steps_.size() % 16 == 0)
        fixtures::keepRepository(steps_.back().key, folder_);
    return result;
}

RunResult RepoScript::perform(const Step& step) const
{
    const std::filesystem::path folder(folder_);
    switch (step.kind) {
    case Step::Kind::Git: {
        std::vector<std::string> argv {"git"};
        argv.insert(argv.end(), step.args.begin(), step.args.end());
        std::map<std::string, std::string> env = step.env;
        const IndexLeftAlone leftAlone(folder, step.args, env);
        return runProgram(argv, folder_, step.data, env);
    }
    case Step::Kind::Write:
        writeFile((folder / step.args[0]).string(), step.data);
        break;
    case Step::Kind::Remove:
        std::filesystem::remove_all(folder / step.args[0]);
        break;
    case Step::Kind::Head:
        return readHead();
    }
    return {};
}

RunResult RepoScript::readHead() const
{
    const auto firstLine = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        return text.ends_with('\n') && std::count(text.begin(), text.end(), '\n') == 1 ? text.substr(0, text.size() - 1)
                                                                                   : std::string();
    };
    const auto isId = [](const std::string& text) {
        return (text.size() == 40 || text.size() == 64)
            && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); });
    };
    // A work tree's `.git` folder, or the folder itself when it is bare; worktrees, packed refs
    // and other ref stores are left to git.
    const std::filesystem::path folder(folder_);
    const std::filesystem::path gitDir = std::filesystem::is_directory(folder / ".git") ? folder / ".git" : folder;
    std::string id = firstLine(gitDir / "HEAD");
    if (id.starts_with("ref: refs/"))
        id = firstLine(gitDir / id.substr(5));
    if (isId(id))
        return {0, id + "\n", {}};
    return runProgram({"git", "rev-parse", "--verify", "--end-of-options", "HEAD"}, folder_);
}

void RepoScript::build()
{
    // From the latest state some test kept, or from nothing.
    size_t done = steps_.size();
    while (done > 0 && !fixtures::copyRepository(steps_[done - 1].key, folder_))
        --done;
    for (size_t i = done; i < steps_.size(); ++i)
        perform(steps_[i]);
    state_ = State::Building;
}

} // namespace krel::test
