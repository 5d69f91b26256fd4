#pragma once

#include "GitValues/ResultError.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace krel {

// What the credential prompts of one git run decided, settled when the run ends: a secret the
// user asked to remember is stored only once the run succeeded, a stored secret the server
// refused is forgotten, and a failure after the user cancelled a prompt is a cancel.
namespace CredentialRuns {

// The variable that carries a run's id to its askpass helper.
inline const QString variableName = QStringLiteral("KrelRunId");

enum class Ending { succeeded, refused, failed };

// Who asks in a run's prompts: the repository it runs in and the remote (or, for a clone, the
// address) its command names; either is empty where the run names none.
struct Asker {
    QString folder;
    QString remote;
};

// Who asks in the prompts of a git command line run in `folder`: the remote or address its network
// subcommand names (after any "-c name=value" and "-C folder"); a clone runs in no repository yet.
Asker askerFor(const QString& folder, const QStringList& command);

// The remote a prompt of the run asks for: the run's own, else that of the nearest git command
// above `askingProcess` (the git or ssh that asks) naming one, as each of the fetches
// `fetch --all` starts in turn does. Empty when none names one.
QString askingRemote(const Asker& asker, qint64 askingProcess);

// A fresh id for one run.
QString begin(Asker asker = {});
// Nothing once the run has ended.
std::optional<Asker> askerOf(const QString& runId);

// From the prompts, on any thread. A later secret under the same name replaces the earlier one.
void storeOnSuccess(const QString& runId, const QString& name, std::function<void()> store);
void forgetOnRefusal(const QString& runId, std::function<void()> forget);
// A hosting account's token went to the run; the account is named when the server refuses it.
void tokenGiven(const QString& runId, const TokenAccount& account);
void promptCanceled(const QString& runId);
// A question of the run reached us, and its answer (from the keyring, the user or a cancel) went.
void asked(const QString& runId);
void answered(const QString& runId);
// Called once the run has ended, whatever its ending (at once when it already has): a prompt
// still open then answers nobody.
void whenEnded(const QString& runId, std::function<void()> ended);

struct Ended {
    bool canceled = false; // the user cancelled one of its prompts
    bool unanswered = false; // it ended while one of its questions still waited for its answer
    std::optional<TokenAccount> refusedToken;
};
// Once the run's child has ended.
Ended end(const QString& runId, Ending ending);

// git's words for a server that turned the credentials down.
bool isRefusal(const QString& errorLine);

} // namespace CredentialRuns

} // namespace krel
