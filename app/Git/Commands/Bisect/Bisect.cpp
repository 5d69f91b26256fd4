/*
 * Runs one bisect step and sorts its outcome into three: carry on, a final report, or a failure. A
 * final report travels as a ResultError, even when git itself succeeded, so callers use isResult
 * to tell it from a real failure.
 */
#include "Git/Commands/Bisect/Bisect.h"

#include "Git/Repository/ModuleRun.h"

namespace krel::git::bisect {

namespace {

// This text and the one for skipped commits are matched in run and again in isResult, so they must
// stay exactly as git prints them.
QLatin1String culpritText() { return QLatin1String("is the first bad commit"); }
// git ends a step that left only skipped commits with status 2, though it reports a result.
constexpr int onlySkippedStatus = 2;
QLatin1String onlySkippedText() { return QLatin1String("only 'skip'ped commits left to test"); }

// The step's report, shown as the bisect's result.
ResultError result(const QString& report)
{
    ResultError error(ResultError::Kind::generic, report);
    error.isAnswer = true;
    return error;
}

QString word(Step action)
{
    switch (action) {
    case Step::start:
        return QStringLiteral("start");
    case Step::skip:
        return QStringLiteral("skip");
    case Step::reset:
        return QStringLiteral("reset");
    case Step::good:
        return QStringLiteral("good");
    case Step::bad:
        break;
    }
    // The bad step leaves the switch and ends here, which also gives the function a return on
    // every path.
    return QStringLiteral("bad");
}

} // namespace

GitResult<std::monostate> run(const GitModule& gitModule, Step action,
                              const std::shared_ptr<JobMonitor>& monitor)
{
    const auto response = runInModule(gitModule, {QStringLiteral("bisect"), word(action)},
                                      {.monitor = monitor, .answerStatuses = {onlySkippedStatus}});
    if (!response.ok()) {
        const ResultError& error = response.error();
        // The status alone is not enough: a step ending with 2 but without this text is passed on
        // as an error.
        if (error.isAnswer && error.stdoutText.contains(onlySkippedText()))
            return result(error.stdoutText);
        return error;
    }
    const QString& report = response.value().stdoutText;
    // Here git exited normally, yet the search is over, so the report is returned in place of the
    // empty success that means more steps follow.
    if (report.contains(culpritText()))
        return result(report);
    return std::monostate();
}

// Checks kind and text together, so a generic error with other text is not shown as a bisect
// result.
bool isResult(const ResultError& error)
{
    return error.kind == ResultError::Kind::generic
           && (error.text.contains(culpritText()) || error.text.contains(onlySkippedText()));
}

} // namespace krel::git::bisect
