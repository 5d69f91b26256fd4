#include "Git/Commands/GitFlow/GitFlow.h"

#include "Git/Commands/GitFlow/GitFlowTagMessageFile.h"
#include "Git/Commands/Hooks/HooksDirectory.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

#include <QHash>
#include <QSet>

namespace krel::git::flow {

namespace {

using ConfigEntries = QList<std::pair<QString, QString>>;

// The repository's own git-flow settings, in their order.
ConfigEntries gitFlowSettings(const GitModule& gitModule)
{
    const auto listed = runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("-z"),
                                                QStringLiteral("--get-regexp"), QStringLiteral("^gitflow\\.")},
                                    {.silent = true});
    ConfigEntries entries;
    if (!listed.ok())
        return entries; // none set
    for (const QString& record : listed.value().stdoutText.split(QChar(0), Qt::SkipEmptyParts)) {
        const qsizetype newline = record.indexOf(u'\n');
        entries.append(newline < 0 ? std::pair(record, QString()) : std::pair(record.left(newline), record.mid(newline + 1)));
    }
    return entries;
}

// Puts the git-flow settings back as they were, so that a failed set-up offers nothing of it.
void restoreGitFlowSettings(const GitModule& gitModule, const ConfigEntries& previous)
{
    for (const auto& [key, value] : gitFlowSettings(gitModule))
        runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("--unset-all"), key},
                    {.silent = true});
    for (const auto& [key, value] : previous)
        runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("--add"), key, value},
                    {.silent = true});
}

// The full names of the references among `names` that exist.
QSet<QString> existingReferences(const GitModule& gitModule, const QStringList& names)
{
    const QStringList arguments{QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname)")};
    const auto listed = runInModule(gitModule, arguments + names, {.silent = true});
    if (!listed.ok())
        return {};
    const QStringList lines = listed.value().stdoutText.split(u'\n', Qt::SkipEmptyParts);
    return QSet<QString>(lines.begin(), lines.end());
}

// Makes whichever of the two branches is missing; answers whether both exist then. A branch the
// remote already has continues from there, as in a fresh clone of a git-flow repository: started
// at HEAD it would leave the remote's commits out.
bool makeMissingBranches(const GitModule& gitModule, const GitFlowSettings& settings)
{
    const QString local = QStringLiteral("refs/heads/");
    const QString remote = QStringLiteral("refs/remotes/origin/");
    const QStringList branches{settings.masterBranch, settings.developBranch};
    const QSet<QString> existing =
        existingReferences(gitModule, {local + branches[0], local + branches[1], remote + branches[0], remote + branches[1]});
    bool bothExist = true;
    for (const QString& branch : branches) {
        if (existing.contains(local + branch))
            continue;
        const bool onRemote = existing.contains(remote + branch);
        QStringList arguments{QStringLiteral("branch"), onRemote ? QStringLiteral("--track") : QStringLiteral("--no-track"),
                              QStringLiteral("--end-of-options"), branch};
        if (onRemote)
            arguments.append(remote + branch);
        bothExist = runInModule(gitModule, arguments, {.silent = true}).ok() && bothExist;
    }
    return bothExist;
}

// git-flow's init refuses a repository where git may take the author only from its configuration
// and finds no name or email there, set up or not; left to it, the refusal comes in its words.
bool gitFlowRefusesIdentity(const GitModule& gitModule)
{
    const auto value = [&gitModule](const QStringList& query) {
        const auto read = runInModule(gitModule, QStringList{QStringLiteral("config"), QStringLiteral("--get")} + query,
                                      {.silent = true});
        QString text = read.ok() ? read.value().stdoutText : QString();
        // As the shell's $(…) reads it: blanks count, the ending newline does not.
        if (text.endsWith(u'\n'))
            text.chop(1);
        return text;
    };
    if (value({QStringLiteral("--bool"), QStringLiteral("user.useconfigonly")}) != u"true")
        return false;
    return value({QStringLiteral("user.email")}).isEmpty() || value({QStringLiteral("user.name")}).isEmpty();
}

// `monitor`: given to the last write, the job's only line when nothing runs after it.
GitResult<std::monostate> writeSettings(const GitModule& gitModule, const GitFlowSettings& settings,
                                        const std::shared_ptr<JobMonitor>& monitor)
{
    const std::pair<const char*, QString> values[] = {
        {"gitflow.branch.develop", settings.developBranch},   {"gitflow.branch.master", settings.masterBranch},
        {"gitflow.prefix.feature", settings.featurePrefix},   {"gitflow.prefix.release", settings.releasePrefix},
        {"gitflow.prefix.hotfix", settings.hotfixPrefix},     {"gitflow.prefix.versiontag", settings.versionTag},
        {"gitflow.prefix.bugfix", QStringLiteral("bugfix/")}, {"gitflow.prefix.support", QStringLiteral("support/")},
    };
    for (const auto& [key, value] : values) {
        const auto written = runOperationInModule(gitModule, {QStringLiteral("config"), QString::fromLatin1(key), value});
        if (!written.ok())
            return written;
    }
    const auto hooks = getHooksDirectory(gitModule.path());
    const QString hooksPath = hooks.ok() ? hooks.value() : gitModule.gitDirectory() + QStringLiteral("/hooks");
    return runOperationInModule(gitModule, {QStringLiteral("config"), QStringLiteral("gitflow.path.hooks"), hooksPath},
                                {.monitor = monitor});
}

// `scriptHasNothingToDo`: with both branches there and nothing for its own check to refuse,
// git-flow's init finds itself set up by these settings and only says so, in some seventy processes.
GitResult<std::monostate> writeSettingsAndInit(const GitModule& gitModule, const GitFlowSettings& settings,
                                               bool scriptHasNothingToDo, const std::shared_ptr<JobMonitor>& monitor)
{
    const auto written = writeSettings(gitModule, settings, scriptHasNothingToDo ? monitor : nullptr);
    if (!written.ok() || scriptHasNothingToDo)
        return written;
    return runOperationInModule(gitModule, {QStringLiteral("flow"), QStringLiteral("init"), QStringLiteral("-d")},
                                {.monitor = monitor});
}

// Releases and hotfixes are tagged with their name when they finish.
bool isTagged(const QString& kind)
{
    return kind == u"release" || kind == u"hotfix";
}

GitResult<std::monostate> refusedTagName(const QString& text)
{
    const auto problem = versionTagProblem(text);
    if (!problem)
        return std::monostate();
    return ResultError(ResultError::Kind::generic, *problem);
}

} // namespace

std::optional<QString> versionTagProblem(const QString& text)
{
    static const QString shellCharacters = QStringLiteral("$`'\"\\;&|<>(){}#*?[]~");
    for (const QChar character : text)
        if (shellCharacters.contains(character) || character.isSpace())
            return "'" + text + "' cannot contain '" + character +
                   "': git-flow would run it as a shell command when it tags a release or hotfix";
    return std::nullopt;
}

GitResult<std::monostate> init(const GitModule& gitModule, const GitFlowSettings& settings,
                               const std::shared_ptr<JobMonitor>& monitor)
{
    const auto uncommitted = status::uncommittedPaths(gitModule);
    if (!uncommitted.ok())
        return uncommitted.error();
    if (!uncommitted.value().isEmpty())
        return ResultError::gitUnknownError(QString(),
                                            QStringLiteral("error: Repository contains uncommited changes. Aborting"));
    if (const auto refused = refusedTagName(settings.versionTag); !refused.ok())
        return refused;

    // Either branch may exist already; git-flow then uses it as it is.
    const bool scriptHasNothingToDo = makeMissingBranches(gitModule, settings) && !gitFlowRefusesIdentity(gitModule);

    // git-flow reads the names from the settings, which stay only when it succeeds.
    const ConfigEntries previous = gitFlowSettings(gitModule);
    const auto initialised = writeSettingsAndInit(gitModule, settings, scriptHasNothingToDo, monitor);
    if (!initialised.ok())
        restoreGitFlowSettings(gitModule, previous);
    return initialised;
}

GitResult<std::monostate> deinit(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor)
{
    for (const char* section : {"gitflow.path", "gitflow.prefix", "gitflow.branch"})
        runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--remove-section"), QString::fromLatin1(section)},
                    {.monitor = monitor});
    return std::monostate();
}

GitResult<std::optional<GitFlowSettings>> settings(const GitConfig& gitConfig)
{
    QHash<QString, QString> values;
    bool found = false;
    for (const auto& section : gitConfig.sections()) {
        if (section.name != u"gitflow")
            continue;
        found = true;
        for (const auto& variable : section.variables)
            values.insert(section.subSection + u'.' + variable.name, variable.value);
    }
    if (!found)
        return std::optional<GitFlowSettings>();
    const QStringList keys{"branch.master",  "branch.develop", "prefix.feature",
                           "prefix.release", "prefix.hotfix", "prefix.versiontag"};
    for (const QString& key : keys)
        if (!values.contains(key))
            return ResultError(ResultError::Kind::parseError, QStringLiteral("gitflow is not properly installed"));
    return std::optional<GitFlowSettings>(GitFlowSettings{values[keys[0]], values[keys[1]], values[keys[2]],
                                                          values[keys[3]], values[keys[4]], values[keys[5]]});
}

GitResult<std::monostate> start(const GitModule& gitModule, const QString& kind, const QString& name,
                                const QString& startPoint, const std::shared_ptr<JobMonitor>& monitor)
{
    // A release or hotfix that could not be finished is better not started.
    if (isTagged(kind))
        if (const auto refused = refusedTagName(name); !refused.ok())
            return refused;
    return runOperationInModule(gitModule, {QStringLiteral("flow"), kind, QStringLiteral("start"), name, startPoint},
                                {.monitor = monitor});
}

GitResult<std::monostate> finish(const GitModule& gitModule, const QString& kind, const QString& name,
                                 FinishOptions options, const std::optional<QString>& tagMessage,
                                 const std::shared_ptr<JobMonitor>& monitor)
{
    // The name may come from a branch someone else pushed.
    if (isTagged(kind))
        if (const auto refused = refusedTagName(name); !refused.ok())
            return refused;
    QStringList arguments{QStringLiteral("flow"), kind, QStringLiteral("finish")};
    if (options.rebase)
        arguments.append(QStringLiteral("-r"));
    // Kept until git-flow has run, removed with it.
    std::unique_ptr<QTemporaryFile> file;
    if (tagMessage) {
        file = writeTagMessageFile(*tagMessage);
        if (!file)
            return ResultError::gitUnknownError({}, QStringLiteral("Cannot create a message file to finish the release"));
        arguments += {QStringLiteral("-f"), file->fileName()};
    }
    if (options.keep)
        arguments.append(QStringLiteral("-k"));
    // git-flow's feature finish takes no "-m"; "--no-ff" is its own option for the same thing.
    if (options.noFastForward)
        arguments.append(QStringLiteral("--no-ff"));
    if (options.noBackMerge)
        arguments.append(QStringLiteral("-b"));
    arguments.append(name);
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}

} // namespace krel::git::flow
