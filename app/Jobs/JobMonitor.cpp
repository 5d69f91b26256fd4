#include "Jobs/JobMonitor.h"
#include "Jobs/CredentialRedactor.h"

#include "platform/StringHelper.h"

#include <QRegularExpression>

namespace krel {

const std::shared_ptr<JobMonitor>& JobMonitor::shared()
{
    static const auto monitor = std::make_shared<JobMonitor>();
    return monitor;
}

std::optional<double> JobMonitor::progress() const
{
    std::lock_guard lock(mutex_);
    return progress_;
}

std::optional<QString> JobMonitor::progressMessage() const
{
    std::lock_guard lock(mutex_);
    return message_;
}

JobMonitorState JobMonitor::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

QString JobMonitor::output() const
{
    std::lock_guard lock(mutex_);
    return output_;
}

QStringList JobMonitor::gitWarnings() const
{
    QStringList warnings;
    for (const QString& line : output().split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("warning: ")) || trimmed.startsWith(QLatin1String("hint: ")) ||
            trimmed == QLatin1String("hint:"))
            warnings << trimmed;
    }
    return warnings;
}

JobMonitor::Action JobMonitor::cancelationAction() const
{
    std::lock_guard lock(mutex_);
    return cancelationAction_;
}

void JobMonitor::setCancelationAction(Action action)
{
    std::lock_guard lock(mutex_);
    cancelationAction_ = std::move(action);
}

void JobMonitor::cancel()
{
    std::lock_guard lock(mutex_);
    if (state_ == JobMonitorState::canceled)
        return;
    message_ = QStringLiteral("canceled");
    state_ = JobMonitorState::canceled;
    if (cancelationAction_)
        cancelationAction_();
}

void JobMonitor::setState(JobMonitorState state)
{
    std::lock_guard lock(mutex_);
    state_ = state;
}

void JobMonitor::fail(const QString& message) { update(100, message, JobMonitorState::failed, false); }

void JobMonitor::succeed(const QString& message) { update(100, message, JobMonitorState::succeeded, false); }

void JobMonitor::update(double progress, const QString& message, JobMonitorState state)
{
    update(progress, message, state, true);
}

bool JobMonitor::updateUnlessCanceled(double progress, const QString& message, JobMonitorState state)
{
    return update(progress, message, state, true, true);
}

bool JobMonitor::update(double progress, const QString& message, JobMonitorState state, bool notify,
                        bool unlessCanceled)
{
    {
        std::lock_guard lock(mutex_);
        if (unlessCanceled && state_ == JobMonitorState::canceled)
            return false;
        progress_ = progress;
        message_ = message;
        state_ = state;
    }
    if (notify)
        emit progressChanged();
    return true;
}

void JobMonitor::appendOutput(const QString& text)
{
    const QString safe = CredentialRedactor::redact(text);
    std::lock_guard lock(mutex_);
    output_ += safe;
}

void JobMonitor::appendOutputs(const QString& first, const QString& second)
{
    const QString safe = CredentialRedactor::redact(first) + CredentialRedactor::redact(second);
    std::lock_guard lock(mutex_);
    output_ += safe;
}

namespace {

// git ends a transfer's progress with what it moved and how fast ("1.20 MiB | 500.00 KiB/s").
QString transferOf(QStringView rest)
{
    static const QRegularExpression transfer(QStringLiteral("(\\d[\\d.]*\\s+(?:bytes?|[KMGT]iB))\\s*\\|\\s*(\\d[\\d.]*\\s+\\S+/s)"));
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    const auto match = transfer.match((end < 0 ? rest : rest.left(end)).toString());
    return match.hasMatch() ? ", " + match.captured(1) + " | " + match.captured(2) : QString();
}

// An argument as a shell reads it back: plain words bare ("stash@{0}" too, which no shell
// expands), the rest quoted.
QString shownArgument(const QString& argument)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./^{}-]+$"));
    const bool expands = argument.contains(u'{') && (argument.contains(u',') || argument.contains(QLatin1String("..")));
    return plain.match(argument).hasMatch() && !expands ? argument : StringHelper::shellQuoted(argument);
}

} // namespace

bool JobMonitor::updateProgress(const QString& gitOutput)
{
    static const QRegularExpression pattern(QStringLiteral("([A-z ]+):\\s+(\\d+)%.*?(\r)?"));
    QRegularExpressionMatch last;
    for (auto it = pattern.globalMatch(gitOutput); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return false;
    bool ok = false;
    const int percent = last.captured(2).toInt(&ok);
    if (!ok)
        return false;
    const QString label = last.captured(1).trimmed();
    const QString transfer = transferOf(QStringView(gitOutput).mid(last.capturedEnd(2)));
    // A line that was still on its way when the job was cancelled must not revive it.
    updateUnlessCanceled(percent, label + ": " + QString::number(percent) + "%" + transfer, JobMonitorState::inProgress);
    return true;
}

QString JobMonitor::commandLine(const QString& program, const std::optional<QStringList>& arguments)
{
    // Every argument as it ran, so that the line can be read as the run and pasted into a shell.
    QStringList shown;
    for (const QString& arg : arguments.value_or(QStringList()))
        shown << shownArgument(arg);
    return CredentialRedactor::redact("$ " + program + ' ' + shown.join(' ') + '\n');
}

void JobMonitor::appendCommandLine(const QString& program, const std::optional<QStringList>& arguments)
{
    const QString line = commandLine(program, arguments) + '\n';
    std::lock_guard lock(mutex_);
    output_ += line;
}

} // namespace krel
