/*
 * Recognises the git command lines that can lose work. CommandLine::of splits the arguments into
 * subcommand, options, words and paths, and losingCommand offers the result to the rows of a fixed
 * table in order, taking the first that matches. A row answers with the references the line
 * deletes or moves, or with an empty list when it matches but names none. The order of the rows
 * matters wherever two of them fit one line.
 */
#include "Runs/Gate/LosingCommands.h"

namespace krel::git::loss {

namespace {

using Match = std::optional<QStringList>;
const Match noMatch = std::nullopt;

// Gives short names the full form in which steps record what they asked about: with refs/heads/,
// topic becomes refs/heads/topic, while a name already under refs/ stays as it is.
QStringList prefixed(const QString& prefix, const QStringList& names)
{
    QStringList references;
    for (const QString& name : names)
        references << (name.startsWith(QLatin1String("refs/")) ? name : prefix + name);
    return references;
}

// Finds options that carry a value, such as --force-with-lease=main, which `has` misses because it
// compares whole words; also refspecs by their leading sign.
bool startsAny(const QStringList& items, const QString& start)
{
    return std::ranges::any_of(items, [&](const QString& item) { return item.startsWith(start); });
}

// A checkout or switch that moves HEAD, rather than restoring files.
bool movesHead(const CommandLine& line)
{
    // Paths after "--" or from a file mean that files are restored and HEAD stays. A path given
    // without "--" cannot be told from a branch here, so it counts as a move.
    if ((line.subcommand != QLatin1String("checkout") && line.subcommand != QLatin1String("switch")) ||
        !line.paths.isEmpty() || startsAny(line.options, QStringLiteral("--pathspec-from-file")) ||
        line.has({"--ours", "--theirs", "-p", "--patch"}))
        return false;
    // Without a word, only one of these options moves HEAD: "checkout --detach" matches, a bare
    // "checkout" does not.
    return !line.words.isEmpty() || line.has({"--detach", "-b", "-B", "-c", "-C", "--orphan"});
}

// What a push deletes, as this repository names it: the remote's branches here, its tags as tags.
// Every target with "--delete", else those of an empty source (":target").
QStringList deletedByPush(const QStringList& words, bool deleting)
{
    if (words.isEmpty())
        return {};
    QStringList references;
    // The first word is the remote, so targets start at the second. For "origin :old new" without
    // --delete, only refs/remotes/origin/old is returned.
    for (QString target : words.mid(1)) {
        if (!deleting && !target.startsWith(u':'))
            continue;
        // Keeps what follows the last colon, or the whole target when it has none. From
        // ":refs/heads/old", the 11 characters of refs/heads/ are then cut as well, which leaves
        // old.
        target = target.section(u':', -1);
        references << (target.startsWith(QLatin1String("refs/tags/")) ? target
                                                                       : "refs/remotes/" + words[0] + "/" +
                                                                             (target.startsWith(QLatin1String("refs/heads/"))
                                                                                  ? target.mid(11)
                                                                                  : target));
    }
    return references;
}

// For subcommands whose action is their first word, as in "stash drop"; a line without words does
// not match.
bool firstWordIs(const CommandLine& line, const char* subcommand, std::initializer_list<const char*> words)
{
    return line.subcommand == QLatin1String(subcommand) && !line.words.isEmpty() &&
           std::ranges::any_of(words, [&](const char* word) { return line.words[0] == QLatin1String(word); });
}

} // namespace

CommandLine CommandLine::of(const QStringList& arguments, std::function<bool()> headDetached)
{
    // Sorting goes by spelling and position alone. An option's value given as a separate argument
    // after the subcommand therefore lands in words, not beside its option.
    CommandLine line;
    line.headDetached = std::move(headDetached);
    qsizetype i = 0;
    // git's own options before the subcommand: "-c" and "-C" take the next word.
    while (i < arguments.size() && arguments[i].startsWith(u'-'))
        i += arguments[i] == QLatin1String("-c") || arguments[i] == QLatin1String("-C") ? 2 : 1;
    // No subcommand was given; it stays empty, and no row of the table matches such a line.
    if (i >= arguments.size())
        return line;
    line.subcommand = arguments[i++];
    // Once set, an argument such as -x counts as a word, while "--" still starts the paths. A lone
    // "-" is a word in either case.
    bool optionsEnded = false;
    for (; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (line.hasPaths)
            line.paths << argument;
        else if (argument == QLatin1String("--"))
            line.hasPaths = true;
        else if (!optionsEnded && argument == QLatin1String("--end-of-options"))
            optionsEnded = true;
        else if (!optionsEnded && argument.startsWith(u'-') && argument.size() > 1)
            line.options << argument;
        else
            line.words << argument;
    }
    // "remote remove -- name" names its remote after the separator.
    if (line.subcommand == QLatin1String("remote") || line.subcommand == QLatin1String("submodule"))
        line.words << line.paths;
    return line;
}

bool CommandLine::has(std::initializer_list<const char*> anyOf) const
{
    // Whole arguments are compared, so bundled short options such as -fq do not count as -f.
    return std::ranges::any_of(anyOf, [&](const char* option) { return options.contains(QLatin1String(option)); });
}

const std::vector<LosingRow>& losingRows()
{
    using K = StepKind;
    // Built once and left unchanged: losingCommand hands out pointers to these rows, which a
    // reallocation would invalidate.
    static const std::vector<LosingRow> rows{
        {QStringLiteral("deleting a branch"), {K::deleteBranch},
         [](const CommandLine& line) -> Match {
             if (line.subcommand != QLatin1String("branch") || !line.has({"-d", "-D", "--delete"}))
                 return noMatch;
             // "branch -D a b" yields refs/heads/a and refs/heads/b, and both must have been asked
             // about.
             return prefixed(QStringLiteral("refs/heads/"), line.words);
         }},
        {QStringLiteral("deleting a tag"), {K::deleteTag},
         [](const CommandLine& line) -> Match {
             if (line.subcommand != QLatin1String("tag") || !line.has({"-d", "--delete"}))
                 return noMatch;
             return prefixed(QStringLiteral("refs/tags/"), line.words);
         }},
        {QStringLiteral("moving or deleting a reference"),
         {K::reset, K::moveBranchToUpstream, K::deleteBranch, K::deleteRemoteBranch, K::deleteTag},
         [](const CommandLine& line) -> Match {
             if (line.subcommand != QLatin1String("update-ref"))
                 return noMatch;
             // Only the first word is the reference; object ids after it are left out, as no step
             // could have asked about them by name. Without words the list is empty, which still
             // matches.
             return line.words.mid(0, 1);
         }},
        {QStringLiteral("a deleting push"), {K::deleteRemoteBranch, K::deleteTag, K::deleteBranch},
         [](const CommandLine& line) -> Match {
             // Stands before the forced push, so "push --force origin :old" is judged by the kinds
             // of this row. The search for a leading colon skips the first word, the remote.
             if (line.subcommand != QLatin1String("push") ||
                 (!line.has({"-d", "--delete"}) && !startsAny(line.words.mid(1), QStringLiteral(":"))))
                 return noMatch;
             return deletedByPush(line.words, line.has({"-d", "--delete"}));
         }},
        {QStringLiteral("a forced push"), {K::forcePush},
         [](const CommandLine& line) -> Match {
             // A leading "+" forces a single refspec, as in "push origin +main". The match names
             // no references, so an answered forcePush step covers the whole push.
             if (line.subcommand != QLatin1String("push") ||
                 (!line.has({"-f", "--force", "--mirror", "--prune"}) && !startsAny(line.options, QStringLiteral("--force-with-lease")) &&
                  !startsAny(line.words.mid(1), QStringLiteral("+"))))
                 return noMatch;
             return QStringList();
         }},
        {QStringLiteral("a forced fetch of tags"), {K::forceFetchTags},
         [](const CommandLine& line) -> Match {
             const bool tags = line.has({"--tags"}) || std::ranges::any_of(line.words, [](const QString& word) {
                                   return word.contains(QLatin1String("refs/tags/"));
                               });
             const bool forced = line.has({"-f", "--force"}) || startsAny(line.words, QStringLiteral("+"));
             if (line.subcommand != QLatin1String("fetch") || !tags || !forced)
                 return noMatch;
             return QStringList();
         }},
        {QStringLiteral("removing a remote"), {K::removeRemote},
         [](const CommandLine& line) -> Match {
             return firstWordIs(line, "remote", {"remove", "rm"}) ? Match(QStringList()) : noMatch;
         }},
        {QStringLiteral("a checkout away from a detached HEAD"), {K::leaveDetachedHead, K::discardLocalChanges, K::moveBranchToUpstream},
         [](const CommandLine& line) -> Match {
             // headDetached is asked last because it can start a git process of its own, as the
             // one GitRequest passes does. An empty function counts as a HEAD that is on a branch.
             return movesHead(line) && line.headDetached && line.headDetached() ? Match(QStringList()) : noMatch;
         }},
        {QStringLiteral("a checkout over uncommitted changes"), {K::discardLocalChanges, K::leaveDetachedHead, K::moveBranchToUpstream},
         [](const CommandLine& line) -> Match {
             // A forced checkout from a detached HEAD is caught by the row above when headDetached
             // is given. Both rows accept the same three kinds, so the same answers cover it
             // either way.
             return movesHead(line) && line.has({"-f", "--force", "--discard-changes"}) ? Match(QStringList()) : noMatch;
         }},
        {QStringLiteral("a reset"), {K::reset, K::discardLocalChanges, K::moveBranchToUpstream, K::discardSubmoduleChanges},
         [](const CommandLine& line) -> Match {
             // A reset limited to paths leaves HEAD where it is.
             if (line.subcommand != QLatin1String("reset") || !line.paths.isEmpty() ||
                 startsAny(line.options, QStringLiteral("--pathspec-from-file")))
                 return noMatch;
             // A word is read as the commit to move to: "reset --soft HEAD~1" matches, while a
             // bare "reset" does not.
             return line.has({"--hard", "--keep", "--merge"}) || !line.words.isEmpty() ? Match(QStringList()) : noMatch;
         }},
        {QStringLiteral("cleaning untracked files"), {K::discardLocalChanges, K::discardSubmoduleChanges},
         [](const CommandLine& line) -> Match {
             // Matches with or without -f; only a dry run, which deletes nothing, is let through.
             return line.subcommand == QLatin1String("clean") && !line.has({"-n", "--dry-run"}) ? Match(QStringList()) : noMatch;
         }},
        {QStringLiteral("dropping a stash"), {K::dropStash},
         [](const CommandLine& line) -> Match { return firstWordIs(line, "stash", {"drop", "clear"}) ? Match(QStringList()) : noMatch; }},
        {QStringLiteral("removing a worktree"), {K::removeWorktree},
         [](const CommandLine& line) -> Match { return firstWordIs(line, "worktree", {"remove"}) ? Match(QStringList()) : noMatch; }},
        {QStringLiteral("pruning worktrees"), {K::pruneWorktrees},
         [](const CommandLine& line) -> Match {
             // "worktree list" and other actions fail the first test; a dry run of prune fails the
             // second.
             return firstWordIs(line, "worktree", {"prune"}) && !line.has({"-n", "--dry-run"}) ? Match(QStringList()) : noMatch;
         }},
        {QStringLiteral("removing a submodule"), {K::deleteSubmodule},
         [](const CommandLine& line) -> Match { return firstWordIs(line, "submodule", {"deinit"}) ? Match(QStringList()) : noMatch; }},
        {QStringLiteral("a dropped step of an interactive rebase's list"), {K::dropCommits},
         [](const CommandLine& line) -> Match {
             // Here the list's own command is the first word, in its long or short form; picks and
             // comment lines match no row.
             return firstWordIs(line, rebaseListLine, {"d", "drop"}) ? Match(QStringList()) : noMatch;
         }},
        {QStringLiteral("abort or skip at a stop"), {K::discardLocalChanges},
         [](const CommandLine& line) -> Match {
             static const QStringList stopping{"rebase", "merge", "cherry-pick", "revert", "am"};
             // The option decides: "rebase --continue" is no match, "rebase --skip" is.
             return stopping.contains(line.subcommand) && line.has({"--abort", "--skip"}) ? Match(QStringList()) : noMatch;
         }},
    };
    return rows;
}

std::optional<LosingCommand> losingCommand(const QStringList& arguments, std::function<bool()> headDetached)
{
    const CommandLine line = CommandLine::of(arguments, std::move(headDetached));
    // The test is whether the optional holds a value, not whether its list has entries: "stash
    // drop" gives an empty list and still ends the search.
    for (const LosingRow& row : losingRows())
        if (const Match references = row.matches(line))
            return LosingCommand{&row, *references};
    return std::nullopt;
}

} // namespace krel::git::loss
