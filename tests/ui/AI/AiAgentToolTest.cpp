/*
 * Runs the command-line review agent against stub shell scripts placed where the tool looks for
 * it. A script writes its arguments, working folder and input to files named after a record path,
 * and the test reads them back after the run to compare them with what the agent should have been
 * given. The results themselves come back as a value or an error, while progress, collected output
 * and the end state are read from the JobMonitor passed in. A stub has to be in place before the
 * call that searches for it.
 */
#include "ui/AI/AiTestSupport.h"

#include "AI/AiAgentTool.h"
#include "AI/AiPrompts.h"
#include "Jobs/JobMonitor.h"
#include "support/TestWaitsHere.h"

#include <QFileInfo>
#include <QThread>

#include <future>

namespace krel::test {
namespace {

// Records its arguments (NUL-separated), its working folder and its input, then runs `answer`.
std::string agentRecordingScript(const std::string& record, const std::string& answer)
{
    // Each argument ends in a NUL, since a prompt may itself contain line breaks. The `cat` reads
    // to the end of the input, so the script goes on to the answer only once that input is closed.
    return "printf '%s\\0' \"$@\" > '" + record + ".args'\npwd > '" + record + ".cwd'\ncat > '" + record +
           ".stdin'\n" + answer;
}

QStringList agentArgumentsOf(const std::string& record)
{
    // Every argument is followed by a NUL, so the split leaves an empty piece at the end:
    // "-p\0x\0" gives "-p", "x" and "". The last piece is dropped for that reason.
    QStringList arguments = QString::fromStdString(fileBytes(record + ".args")).split(QChar(0));
    arguments.removeLast();
    return arguments;
}

class AiAgentToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiApplication();
        isolateGitEnvironment();
    }
    QString workTree() const { return QString::fromStdString(repo.path()); }

    TestRepo repo;
    TempDir scratch;
};

TEST_F(AiAgentToolTest, RunsInTheWorkTreeWithReadOnlyToolsAndAnswersItsStandardOutput)
{
    const std::string record = scratch.file("run");
    StubClaude tool(StubClaude::homeToolPath(),
                    agentRecordingScript(record, "echo 'progress noise' >&2\nprintf 'feat: add a\\n\\nBody\\n'\n"));
    ASSERT_EQ(AiAgentTool::findClaudeExecutable().value_or(""), tool.path());
    ASSERT_EQ(AiAgentTool::availableAgents(), QList<AiAgent>{AiAgent::claude});
    auto monitor = std::make_shared<JobMonitor>();
    const auto answer = testWaitsFor([&] { return AiAgentTool::generateCommitMessage(workTree(), true, monitor); });
    ASSERT_TRUE(answer.ok()) << answer.error().description().toStdString();
    // The answer is the standard output byte for byte, with its final line break; the noise on the
    // error stream shows up only in the monitor's output.
    EXPECT_EQ(answer.value(), "feat: add a\n\nBody\n");
    // The first line of the answer, in quotes, becomes the last progress message.
    EXPECT_EQ(monitor->progressMessage().value_or(""), "\"feat: add a\"");
    EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);
    EXPECT_TRUE(monitor->output().contains("progress noise"));
    EXPECT_EQ(agentArgumentsOf(record),
              (QStringList{"-p", AiPrompts::agentCommitMessage(true), "--allowedTools", AiAgentTool::allowedTools()}));
    // The path is made canonical because the temporary folder may be reached through a symbolic
    // link; `pwd` adds the line break.
    EXPECT_EQ(fileBytes(record + ".cwd"), QFileInfo(workTree()).canonicalFilePath().toStdString() + "\n");
    EXPECT_EQ(fileBytes(record + ".stdin"), "");
}

TEST_F(AiAgentToolTest, FoundOnPathWhenNotInTheHomeFolder)
{
    const std::string record = scratch.file("path");
    TempDir bin;
    StubClaude tool(QString::fromStdString(bin.file("claude")), agentRecordingScript(record, "echo reviewed\n"));
    const QByteArray path = qgetenv("PATH");
    // The stub's folder goes in front, so it wins over an installed tool, and the old entries stay
    // for the commands the script needs.
    qputenv("PATH", QByteArray::fromStdString(bin.path()) + ':' + path);
    const auto found = AiAgentTool::findClaudeExecutable();
    const Sha a = *Sha::fromString(QStringLiteral("1111111111111111111111111111111111111111"));
    const Sha b = *Sha::fromString(QStringLiteral("2222222222222222222222222222222222222222"));
    auto monitor = std::make_shared<JobMonitor>();
    const auto answer = testWaitsFor([&] {
        return AiAgentTool::reviewCode(AiCodeReviewTarget::range(a, b), workTree(), monitor);
    });
    // Put back before the first ASSERT, which would leave the test early and hand the changed PATH
    // to later tests.
    qputenv("PATH", path);
    EXPECT_EQ(found.value_or(""), tool.path());
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value(), "reviewed\n");
    EXPECT_EQ(agentArgumentsOf(record).value(1), AiPrompts::agentReview(AiCodeReviewTarget::range(a, b)));
    EXPECT_EQ(monitor->progressMessage().value_or(""), "Reviewing with Claude…");
}

TEST_F(AiAgentToolTest, FailuresReadAsTheUserSeesThem)
{
    auto monitor = std::make_shared<JobMonitor>();
    {
        // The inner scope ends this stub before the second half, which needs a home folder without
        // the tool.
        StubClaude tool(StubClaude::homeToolPath(), "echo 'partial answer'\necho 'not logged in' >&2\nexit 3\n");
        const auto failed = testWaitsFor([&] {
            return AiAgentTool::generateCommitMessage(workTree(), false, monitor);
        });
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error().kind, ResultError::Kind::gitCallbackUnknownError);
        // Both streams, in the order they arrived.
        EXPECT_TRUE(failed.error().description().contains("partial answer\n"));
        EXPECT_TRUE(failed.error().description().contains("not logged in\n"));
    }
    EXPECT_TRUE(AiAgentTool::availableAgents().isEmpty());
    const auto missing = testWaitsFor([&] { return AiAgentTool::generateCommitMessage(workTree(), false, monitor); });
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().description(), "[Internal bug] Cannot find Claude");
}

TEST_F(AiAgentToolTest, CancelEndsTheTool)
{
    const std::string started = scratch.file("started");
    // The file tells the test that the script is running. `exec` puts `sleep` in the shell's own
    // process, so no child is left behind when that process is ended.
    StubClaude tool(StubClaude::homeToolPath(), "touch '" + started + "'\nexec sleep 60\n");
    auto monitor = std::make_shared<JobMonitor>();
    // The call blocks until the tool ends, so it needs a thread of its own. `run` is declared
    // after `monitor`, so its destructor, which waits for the task, comes before the monitor goes.
    auto run = std::async(std::launch::async, [&] { return AiAgentTool::generateCommitMessage(workTree(), false, monitor); });
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(QString::fromStdString(started)); }, 15000));
    monitor->cancel();
    // Fifteen seconds is well short of the 60 the script sleeps, so a result in time can only come
    // from the cancel.
    ASSERT_EQ(run.wait_for(std::chrono::seconds(15)), std::future_status::ready);
    const auto answer = run.get();
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().kind, ResultError::Kind::canceled);
}

} // namespace
} // namespace krel::test
