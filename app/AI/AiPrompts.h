#pragma once

#include "AI/AiCodeReviewTarget.h"

#include <QString>

namespace krel {

class JobMonitor;

// The texts the application asks the AI for. The limits come from the user defaults of the
// commit message fields; a page guide that is off asks for no wrapping at all.
namespace AiPrompts {

QString hostedCommitMessage(const QString& diff);
QString hostedReview(const QString& diff);
QString agentCommitMessage(bool amend);
QString agentReview(const AiCodeReviewTarget& target);

// The subject of a generated message (its first line, line breaks trimmed) in double quotes, as
// the job's final message; false, and the job left cancelled, when it was cancelled.
bool reportGeneratedMessage(JobMonitor& monitor, const QString& message);

} // namespace AiPrompts

} // namespace krel
