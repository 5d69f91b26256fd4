/*
 * Builds the prompts for both kinds of AI and reports a finished commit message to its job.
 * Prompts for the hosted service carry the diff in a fenced block, while those for the agent only
 * name what to look at, as it can run git itself. The length limits are read anew for each commit
 * message prompt, so a changed preference counts from the next one on.
 */
#include "AI/AiPrompts.h"

#include "Jobs/JobMonitor.h"
#include "platform/UserDefaults.h"

namespace krel::AiPrompts {

namespace {

struct MessageLimits {
    int pageGuide;
    int subjectLow;
    int subjectHigh;
};

MessageLimits limits()
{
    const UserDefaults& defaults = UserDefaults::standard();
    // The values fill the struct by position, so their order has to match its fields.
    return {defaults.value(PreferenceKey::pageGuideLinePosition), defaults.value(PreferenceKey::commitSubjectLimitLow),
            defaults.value(PreferenceKey::commitSubjectLimitHigh)};
}

// "Hard wrap lines at 0 characters" would ask for nothing sensible: the line is left out then.
QString wrapLine(int pageGuide, const QString& prefix)
{
    // The line brings its own line feed, so leaving it out leaves no gap. A guide of 72 with the
    // prefix "- " gives "- Hard wrap lines at 72 characters."
    return pageGuide > 0 ? prefix + "Hard wrap lines at " + QString::number(pageGuide) + " characters.\n" : QString();
}

QString fenced(const QString& diff)
{
    return "```\n" + diff + "\n```";
}

} // namespace

QString hostedCommitMessage(const QString& diff)
{
    const MessageLimits l = limits();
    return "Write a commit message for my changes.\nExplain what were the changes and why the changes were done.\n"
           "Focus the most important changes.\nUse the present tense.\nUse a single word lowercase commit prefix.\n" +
           wrapLine(l.pageGuide, {}) + "Ensure the title is less than " + QString::number(l.subjectLow) +
           " (soft limit) and " + QString::number(l.subjectHigh) +
           " (hard limit).\nDo not start any lines with the hash symbol.\nOnly respond with the commit message.\n\n"
           "Below is my git diff:\n\n" +
           fenced(diff);
}

QString hostedReview(const QString& diff)
{
    return "Make code review for changes.\nDo not thank.\n\nBelow is the git diff:\n\n" + fenced(diff);
}

QString agentCommitMessage(bool amend)
{
    const MessageLimits l = limits();
    // The parentheses are needed because ?: binds weaker than +. For an amend the prompt names
    // HEAD^, since the new commit replaces the last one and must describe both its changes and the
    // staged ones.
    return "Generate commit message for " +
           (amend ? QStringLiteral("staged changes combined with the last commit (i.e. `git diff --cached HEAD^`)")
                  : QStringLiteral("staged changes")) +
           ".\n- Only respond with the commit message.\n- Start directly with the subject line (no preamble).\n"
           "- The header must be less than " +
           QString::number(l.subjectLow) + " (soft limit) and " + QString::number(l.subjectHigh) + " (hard limit).\n" +
           wrapLine(l.pageGuide, QStringLiteral("- ")) + "- Don't use the 'generated' footer.";
}

QString agentReview(const AiCodeReviewTarget& target)
{
    // Full ids, not the short ones of rangeText(), so that git cannot find them ambiguous.
    const QString range = target.first.hexString() + ".." + target.second.hexString();
    if (target.kind == AiCodeReviewTarget::Kind::branch)
        return "Review `" + target.branchName + "` branch by checking the following range: `" + range +
               "`. Do not fetch.";
    return "Review commits in the following range: `" + range + "`. Do not fetch.";
}

bool reportGeneratedMessage(JobMonitor& monitor, const QString& message)
{
    // The first line holds no line feed, so only carriage returns can stand at its ends.
    QString subject = message.section(u'\n', 0, 0);
    // Lines ending in CR LF leave a carriage return behind after the split: "Fix x\r\nBody" first
    // gives "Fix x\r" and then "Fix x". The loops also end on an empty subject.
    while (subject.startsWith(u'\r'))
        subject.remove(0, 1);
    while (subject.endsWith(u'\r'))
        subject.chop(1);
    // Testing for a cancel and setting the final state is one call, so a job cancelled meanwhile
    // is not turned into a succeeded one.
    return monitor.updateUnlessCanceled(100, u'"' + subject + u'"', JobMonitorState::succeeded);
}

} // namespace krel::AiPrompts
