/*
 * Searches the history with one git log run and reports matches while git is still printing. The
 * query type decides both the arguments and the way the output is read: message and author
 * searches print one commit per line, while the two diff searches print NUL-separated records with
 * file names that go through LogNameStatusReader. Either way a match passes through `deliver`,
 * which completes its date before the caller gets it.
 */
#include "Git/Commands/Log/RevisionSearch.h"

#include "Git/Commands/Log/LogNameStatusReader.h"
#include "Git/Commands/Log/RevisionParser.h"
#include "Git/Commands/Revision/CommitTimes.h"
#include "Git/Repository/LiteralPathspecs.h"
#include "Git/Repository/ModuleRun.h"
#include "Git/Text/CommitFields.h"
#include "platform/Log.h"

namespace krel::git::log {

using Type = RevisionSearchQuery::Type;

namespace {

// Used by the searches that list no files. The order has to stay the one parseRevisionHeader
// expects.
const git::CommitFields commitFields({QStringLiteral("%H"), QStringLiteral("%aN"), QStringLiteral("%aE"),
                                      QStringLiteral("%at"), QStringLiteral("%s")});

// Chooses the reader in `search`, so it must name exactly the types for which searchArguments asks
// for LogNameStatusReader's format.
bool listsFiles(Type type) { return type == Type::diffContent || type == Type::diffPath; }

// git's -G takes an extended regular expression; the user typed text to find as it is.
QString literalPattern(const QString& text)
{
    // Each of these characters gets a backslash in front: "a.b(c" becomes "a\.b\(c". The text can
    // at most double in length, hence the reserve.
    static const QString special = QStringLiteral("\\.[]()*+?{}^$|");
    QString pattern;
    pattern.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (special.contains(c))
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

// One commit's line: git ends a record with a line feed.
RevisionPtr parseCommitLine(const QString& line)
{
    qsizetype position = 0;
    const auto fields = commitFields.take(line, position);
    if (!fields)
        return nullptr;
    // The first position counted characters in the line, this one counts entries in `fields`, so
    // it has to start again from 0.
    position = 0;
    return parseRevisionHeader(*fields, position);
}

} // namespace

QStringList searchArguments(const RevisionSearchQuery& query)
{
    QStringList args{QStringLiteral("-c"), QStringLiteral("core.quotepath=false"), QStringLiteral("log"),
                     QStringLiteral("--no-show-signature"), "--max-count=" + QString::number(maxSearchResults)};
    const QString& text = query.searchString;
    switch (query.type) {
    case Type::message:
        // The text is not escaped here or for the author, so git reads it as a regular expression.
        // Joined to its option, it stays that option's value even when it begins with a dash.
        args << commitFields.prettyArgument() << "--grep=" + text
             << QStringLiteral("--regexp-ignore-case");
        break;
    case Type::author:
        args << commitFields.prettyArgument() << "--author=" + text
             << QStringLiteral("--regexp-ignore-case");
        break;
    case Type::diffContent:
        // The ignore-case option of the two cases above is missing here, so changed text has to
        // match in case as well.
        args << LogNameStatusReader::prettyFormat() << QStringLiteral("-z") << QStringLiteral("--name-status")
             << QStringLiteral("-G") << literalPattern(text);
        break;
    case Type::diffPath:
        args << LogNameStatusReader::prettyFormat() << QStringLiteral("-z") << QStringLiteral("--name-status");
        break;
    }
    // A branch without commits yet (a new repository, an orphan checkout) has no HEAD to walk:
    // git then searches the other references, or finds nothing, instead of failing.
    args << QStringLiteral("--ignore-missing") << QStringLiteral("HEAD");
    // Without the repository scope only the history of HEAD is searched.
    if (query.scope == RevisionSearchQuery::Scope::repository)
        args << QStringLiteral("--branches") << QStringLiteral("--remotes") << QStringLiteral("--tags");
    // What follows is a path to git, so typed text cannot be mistaken for a revision or an option.
    args << QStringLiteral("--");
    if (query.type == Type::diffPath)
        args << literalCaseInsensitivePathspec(text);
    return args;
}

// Matches reported before a failure or a cancellation stay with the caller; the returned result
// tells only how the run ended.
GitResult<std::monostate> search(const GitModule& gitModule,
                                 const std::vector<Submodule>& submodules,
                                 const RevisionSearchQuery& query,
                                 const MatchCallback& matchCallback,
                                 std::shared_ptr<JobMonitor> monitor)
{
    auto canceled = [&] { return monitor && monitor->state() == JobMonitorState::canceled; };
    const auto deliver = [&](RevisionWithFiles match) {
        // completeLeftOutDates works on a list, so the single match is wrapped in one and taken
        // out again.
        std::vector<RevisionWithFiles> one{std::move(match)};
        revisions::completeLeftOutDates(gitModule, one, monitor);
        matchCallback(std::move(one.front()));
    };
    LogNameStatusReader reader(submodules, deliver);
    LineHandler handler;
    if (listsFiles(query.type)) {
        // Records end at a NUL and not at a line feed, so a piece of text here may hold part of a
        // record or several; the reader puts them together.
        handler = [&](const QString& text) {
            if (!canceled())
                reader.feed(text);
        };
    } else {
        handler = [&](const QString& line) {
            if (canceled())
                return;
            // An unreadable line is skipped and the search goes on.
            if (auto revision = parseCommitLine(line))
                deliver(RevisionWithFiles(std::move(revision), {}));
        };
    }
    const auto response = runInModule(gitModule, searchArguments(query),
                                      {.monitor = monitor,
                                       .out = StreamOutput::lines(std::move(handler)),
                                       .err = StreamOutput::filtered([](const QString& line) {
                                           logWarning(line);
                                           return true;
                                       })});
    if (!response.ok())
        return response.error();
    // Reports the commit still open when the output ended. After a cancellation the last record
    // may be cut short, so it is left out. For searches without files the reader was never fed and
    // this does nothing.
    if (!canceled())
        reader.finish();
    return std::monostate();
}

} // namespace krel::git::log
