#pragma once

#include "AI/AiCodeReviewTarget.h"
#include "GitValues/GitResult.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace krel {

class JobMonitor;

// The local `claude` tool: found in ~/.local/bin, else on PATH, and run in a work tree with one
// prompt, without input and with read-only tools only, so that names in the prompt cannot make
// it change anything. The answer is what it prints on standard output; standard error goes to
// the job's output only. Runs block until the tool ends; the monitor's cancel ends it.
class AiAgentTool {
public:
    // The tools present now; looked up on every call, so an installed tool shows at once.
    static QList<AiAgent> availableAgents();
    static std::optional<QString> findClaudeExecutable();

    static GitResult<QString> generateCommitMessage(const QString& workTree, bool amend,
                                                    const std::shared_ptr<JobMonitor>& monitor);
    static GitResult<QString> reviewCode(const AiCodeReviewTarget& target, const QString& workTree,
                                         const std::shared_ptr<JobMonitor>& monitor);

    // The tools the agent may use: reading files and git's read-only history commands.
    static QString allowedTools();
};

} // namespace krel
