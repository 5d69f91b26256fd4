/*
 * Keeps a record for each run that may ask for credentials, so that what its prompts learned is
 * acted on only once the outcome is known. begin() hands out an id, later calls file callbacks, a
 * token, cancellations and open prompts under it, and end() removes the record and settles it. All
 * records sit in one table behind a single mutex, which is released before any callback runs.
 * Separately, askerFor() and askingRemote() work out which remote a prompt concerns, from a git
 * command line or from the asking process's ancestors.
 */
#include "Runs/Environment/CredentialRuns.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace krel::CredentialRuns {

namespace {

// Stores are keyed by name, so a second answer under the same name replaces the first, while
// forgets and endings pile up in order. `waiting` is the number of prompts asked and not yet
// answered.
struct Run {
    std::map<QString, std::function<void()>> stores;
    std::vector<std::function<void()>> forgets;
    std::vector<std::function<void()>> endings;
    std::optional<TokenAccount> token;
    bool canceled = false;
    int waiting = 0;
    Asker asker;
};

std::mutex mutex;
// Callers hold the mutex for as long as they use the table or a pointer into it, since an insert
// may move the entries.
QHash<QString, Run>& runs()
{
    static QHash<QString, Run> all;
    return all;
}

// Null once the run has ended: a prompt answered after that must not bring it back. Under the lock.
Run* live(const QString& runId)
{
    const auto found = runs().find(runId);
    return found == runs().end() ? nullptr : &*found;
}

} // namespace

// Skips leading -c and -C pairs to find the subcommand, then looks for the remote behind it. In
// "-c a=b fetch --prune origin", `at` goes from 0 to 2, --prune is passed over and the remote is
// "origin". Any command outside the list keeps its folder and gets no remote.
Asker askerFor(const QString& folder, const QStringList& command)
{
    static const QStringList networkCommands{QStringLiteral("fetch"), QStringLiteral("pull"), QStringLiteral("push"),
                                             QStringLiteral("ls-remote"), QStringLiteral("clone")};
    qsizetype at = 0;
    while (at < command.size() && (command[at] == QLatin1String("-c") || command[at] == QLatin1String("-C")))
        at += 2;
    Asker asker{folder, {}};
    if (at >= command.size() || !networkCommands.contains(command[at]))
        return asker;
    // The repository does not exist yet, so there is no folder to name.
    if (command[at] == QLatin1String("clone"))
        asker.folder.clear();
    for (qsizetype i = at + 1; i < command.size() && asker.remote.isEmpty(); ++i) {
        // The word after a separator is taken even if it starts with a dash; value() yields an
        // empty string when nothing follows.
        if (command[i] == QLatin1String("--") || command[i] == QLatin1String("--end-of-options"))
            asker.remote = command.value(i + 1);
        else if (!command[i].startsWith(u'-'))
            asker.remote = command[i];
    }
    return asker;
}

// Prefers the remote recorded for the run. Otherwise it climbs from the asking process through its
// parents until a git command line names one, giving up at process 1, at our own process or at an
// unreadable entry, with an empty result.
QString askingRemote(const Asker& asker, qint64 askingProcess)
{
    if (!asker.remote.isEmpty())
        return asker.remote;
    // A few levels suffice: ssh or git's remote helper, then the fetch of one remote.
    for (int level = 0; level < 8 && askingProcess > 1 && askingProcess != ::getpid(); ++level) {
        const QString folder = "/proc/" + QString::number(askingProcess);
        QFile commandLine(folder + "/cmdline");
        if (!commandLine.open(QIODevice::ReadOnly))
            break;
        QStringList command = QString::fromLocal8Bit(commandLine.readAll()).split(QChar(0));
        // The kernel ends every argument with a NUL, the last one included, so the split leaves an
        // empty entry at the end.
        if (!command.isEmpty() && command.back().isEmpty())
            command.removeLast();
        if (!command.isEmpty() && QFileInfo(command.front()).fileName() == QLatin1String("git"))
            if (const QString remote = askerFor({}, command.mid(1)).remote; !remote.isEmpty())
                return remote;
        // "pid (name) state ppid …": the name may hold blanks and parentheses.
        QFile stat(folder + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            break;
        const QByteArray line = stat.readAll();
        // Cutting behind the last parenthesis makes the positions fixed: "57 (a) b) S 41 …" leaves
        // "S 41 …", so fields[1] is the parent, 41. Too few fields give 0, which ends the loop.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        askingProcess = fields.size() > 1 ? fields[1].toLongLong() : 0;
    }
    return {};
}

QString begin(Asker asker)
{
    static std::atomic<quint64> next{1};
    const QString runId = QString::number(next++);
    Run run;
    run.asker = std::move(asker);
    std::lock_guard lock(mutex);
    runs().insert(runId, std::move(run));
    return runId;
}

std::optional<Asker> askerOf(const QString& runId)
{
    std::lock_guard lock(mutex);
    const Run* run = live(runId);
    // Hands out a copy, because the record may be gone as soon as the lock is released.
    return run ? std::optional(run->asker) : std::nullopt;
}

void storeOnSuccess(const QString& runId, const QString& name, std::function<void()> store)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    if (Run* run = live(runId))
        run->stores[name] = std::move(store);
}

void forgetOnRefusal(const QString& runId, std::function<void()> forget)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    if (Run* run = live(runId))
        run->forgets.push_back(std::move(forget));
}

void tokenGiven(const QString& runId, const TokenAccount& account)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    if (Run* run = live(runId))
        run->token = account;
}

void promptCanceled(const QString& runId)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    if (Run* run = live(runId))
        run->canceled = true;
}

void asked(const QString& runId)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    if (Run* run = live(runId))
        ++run->waiting;
}

void answered(const QString& runId)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    if (Run* run = live(runId))
        --run->waiting;
}

void whenEnded(const QString& runId, std::function<void()> ended)
{
    if (runId.isEmpty())
        return;
    {
        // end() takes the record under this same lock, so the callback is either filed in time or
        // run below, and never lost.
        std::lock_guard lock(mutex);
        if (Run* run = live(runId)) {
            run->endings.push_back(std::move(ended));
            return;
        }
    }
    // Called with the lock released, so the callback may use these functions again; std::mutex
    // cannot be locked twice by one thread.
    ended();
}

Ended end(const QString& runId, Ending ending)
{
    Run run;
    {
        std::lock_guard lock(mutex);
        // An unknown id yields an empty Run, so ending a run a second time repeats no callback.
        run = runs().take(runId);
    }
    // The keyring is called outside the lock: it blocks on D-Bus.
    if (ending == Ending::succeeded) {
        for (const auto& [name, store] : run.stores)
            store();
    } else if (ending == Ending::refused) {
        for (const auto& forget : run.forgets)
            forget();
    }
    // These run whatever the outcome, after the stores or forgets, which are both skipped when the
    // run neither succeeded nor was refused.
    for (const auto& ended : run.endings)
        ended();
    Ended ended;
    // A canceled prompt does not count if the run got through anyway.
    ended.canceled = run.canceled && ending != Ending::succeeded;
    ended.unanswered = run.waiting > 0;
    if (ending == Ending::refused)
        ended.refusedToken = run.token;
    return ended;
}

// The first phrase is git's English wording, so this depends on the language that
// taskEnvironment() forces; a translated message would not match.
bool isRefusal(const QString& errorLine)
{
    return errorLine.contains(QLatin1String("Authentication failed for")) ||
           errorLine.contains(QLatin1String("HTTP Basic: Access denied"));
}

} // namespace krel::CredentialRuns
