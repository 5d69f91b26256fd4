/*
 * Collects recent commit messages from git log, separated by NUL characters so that messages of
 * several lines stay whole. Blank messages are dropped after the fetch, so the list can be shorter
 * than the limit.
 */
#include "Git/Commands/Log/GetRecentCommitMessagesGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

namespace {

constexpr int messageCount = 10;

} // namespace

QStringList GetRecentCommitMessagesGitCommand::execute(const GitModule& gitModule, const ReferencePtr& reference)
{
    // After --end-of-options git reads no argument as an option, even one with a leading dash.
    QStringList arguments{QStringLiteral("log"),    QStringLiteral("--no-show-signature"),
                          QStringLiteral("-n"),     QString::number(messageCount),
                          QStringLiteral("-z"),     QStringLiteral("--pretty=%B"),
                          QStringLiteral("--end-of-options"), QStringLiteral("HEAD")};
    // Git merges both histories, so the limit holds for the two together.
    if (reference)
        arguments << reference->fullReference();
    const auto response = runInModule(gitModule, arguments);
    if (!response.ok())
        return {};
    QStringList messages;
    for (const QString& message : response.value().stdoutText.split(u'\0', Qt::SkipEmptyParts)) {
        if (messages.size() == messageCount)
            break;
        if (const QString trimmed = message.trimmed(); !trimmed.isEmpty())
            messages << trimmed;
    }
    return messages;
}
