#pragma once

#include "GitValues/ResultError.h"

#include <QString>

#include <functional>

namespace krel {

// What the credential prompts of one git run decided, settled when the run ends: a secret the
// user asked to remember is stored only once the run succeeded, a stored secret the server
// refused is forgotten, and a failure after the user cancelled a prompt is a cancel.
namespace CredentialRuns {

// The variable that carries a run's id to its askpass helper.
inline const QString variableName = QStringLiteral("KrelRunId");

enum class Ending { succeeded, refused, failed };

// A fresh id for one run.
QString begin();

// From the prompts, on any thread. A later secret under the same name replaces the earlier one.
void storeOnSuccess(const QString& runId, const QString& name, std::function<void()> store);
void forgetOnRefusal(const QString& runId, std::function<void()> forget);
// A hosting account's token went to the run; the account is named when the server refuses it.
void tokenGiven(const QString& runId, const TokenAccount& account);
void promptCanceled(const QString& runId);
// Called once the run has ended, whatever its ending (at once when it already has): a prompt
// still open then answers nobody.
void whenEnded(const QString& runId, std::function<void()> ended);

struct Ended {
    bool canceled = false; // the user cancelled one of its prompts
    std::optional<TokenAccount> refusedToken;
};
// Once the run's child has ended.
Ended end(const QString& runId, Ending ending);

// git's words for a server that turned the credentials down.
bool isRefusal(const QString& errorLine);

} // namespace CredentialRuns

} // namespace krel
