/*
 * Checks what the OpenAI service sends and how it reports answers, and the prompt texts that
 * AiPrompts builds. The service tests call chatCompletion, generateCommitMessage or reviewCode,
 * which return their result directly, then compare it with the request the server recorded and the
 * state of the job monitor. The key is either handed to make() or read from the store that
 * storeKey() fills. Commit prompts also depend on the shared defaults, so the limits and the page
 * guide are set before a prompt is built.
 */
#include "ui/AI/AiTestSupport.h"

#include "AI/AiPrompts.h"
#include "Jobs/JobMonitor.h"

namespace krel::test {
namespace {

using OpenAiServiceTest = AiServiceTest;

TEST_F(OpenAiServiceTest, SendsOnePromptAsOneUserMessageWithTheKey)
{
    // No key is stored here: the one handed to make() is enough. The quotes and the newline show
    // that the prompt survives JSON escaping unchanged.
    const auto answer = OpenAiService::make(Secret("sk-in-hand"))->chatCompletion("Say \"hi\"\n");
    ASSERT_TRUE(answer.ok()) << answer.error().description().toStdString();
    EXPECT_EQ(answer.value(), "fine");
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.header("Authorization").value_or(""), "Bearer sk-in-hand");
    const QJsonObject expected{
        {"model", "gpt-4o"}, {"messages", QJsonArray{QJsonObject{{"role", "user"}, {"content", "Say \"hi\"\n"}}}}};
    // Compared as objects, so spacing and member order do not matter, but an additional member in
    // the request would fail the test.
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), expected);
}

TEST_F(OpenAiServiceTest, AnswersAndFailuresReadAsTheUserSeesThem)
{
    storeKey();
    CannedReply notJson{200, "Sure thing", "text/plain"};
    CannedReply unauthorizedEmpty{401, "", "text/plain"};
    CannedReply dropped;
    dropped.drop = true;
    // With ok set, text is the expected answer, otherwise the error's description. The fenced case
    // loses its backticks and the newline before the closing ones, but keeps the word after the
    // opening ones: "text\nlet x = 1". An error message that is not a string, such as 5, is not
    // used; the whole body is shown instead.
    const struct {
        const char* what;
        CannedReply reply;
        bool ok;
        QString text;
    } cases[] = {
        {"fenced", aiAnswer("```text\nlet x = 1\n```"), true, "text\nlet x = 1"},
        {"fence alone", aiAnswer("```"), true, ""},
        {"empty choices", CannedReply::json(R"({"choices":[]})"), false, "Parse Error: OpenAiResponse json. Contact support"},
        {"array", CannedReply::json("[1]"), false, "Parse Error: The result is not a json object. Contact support"},
        {"bad key", CannedReply::json(R"({"error":{"message":"bad key"}})", 401), false, "OpenAI error: bad key"},
        {"number message", CannedReply::json(R"({"error":{"message":5}})", 400), false, R"(The server answered: {"error":{"message":5}})"},
        {"not JSON", notJson, false, "Cannot parse JSON in server response"},
        {"401 without body", unauthorizedEmpty, false, "HTTP Error 401"},
        {"dropped", dropped, false, "Could not connect to server"},
    };
    for (const auto& c : cases) {
        answerWith(c.reply);
        const auto answer = OpenAiService::make()->chatCompletion("p");
        // Ends the test on a mismatch, since comparing an answer with an expected error text, or
        // the reverse, would say nothing.
        ASSERT_EQ(answer.ok(), c.ok) << c.what;
        EXPECT_EQ(answer.ok() ? answer.value() : answer.error().description(), c.text) << c.what;
    }
    // The server keeps its requests across the loop, so the first is the fenced case's. It carries
    // the default key of storeKey(), read back from the store by make().
    EXPECT_EQ(server.requests().first().header("Authorization").value_or(""), "Bearer sk-test");
}

TEST_F(OpenAiServiceTest, WithoutAStoredKeyNothingIsSent)
{
    const auto answer = OpenAiService::make()->chatCompletion("p");
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().description(), "Cannot read authorization from KeyChain Access");
    // The missing key is noticed before the network is used, so the error above comes from Krel
    // and not from a server's answer.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(OpenAiServiceTest, CommitPromptFollowsTheLimitsAndThePageGuide)
{
    storeKey();
    UserDefaults::standard().set(PreferenceKey::commitSubjectLimitLow, 40);
    UserDefaults::standard().set(PreferenceKey::commitSubjectLimitHigh, 60);
    const QString head = "Write a commit message for my changes.\nExplain what were the changes and why the changes were "
                         "done.\nFocus the most important changes.\nUse the present tense.\nUse a single word lowercase "
                         "commit prefix.\n";
    const QString tail = "Ensure the title is less than 40 (soft limit) and 60 (hard limit).\nDo not start any lines "
                         "with the hash symbol.\nOnly respond with the commit message.\n\nBelow is my git diff:\n\n```\n"
                         "diff text\n```";
    // A guide at 0 adds no line about wrapping; 72 adds "Hard wrap lines at 72 characters."
    // between head and tail.
    for (const int guide : {0, 72}) {
        UserDefaults::standard().set(PreferenceKey::pageGuideLinePosition, guide);
        answerWith(aiAnswer("fix: wrap lines\n\nBody"));
        // A new monitor for each round, so that state, progress and output of the round before
        // cannot satisfy the checks.
        auto monitor = std::make_shared<JobMonitor>();
        const auto answer = OpenAiService::make()->generateCommitMessage("diff text", *monitor);
        ASSERT_TRUE(answer.ok());
        EXPECT_EQ(answer.value(), "fix: wrap lines\n\nBody");
        const QString wrap = guide ? QStringLiteral("Hard wrap lines at 72 characters.\n") : QString();
        EXPECT_EQ(aiPromptOf(server.requests().last()), head + wrap + tail) << guide;
        // Only the subject, in quotes, becomes the progress message: "fix: wrap lines\n\nBody"
        // gives "fix: wrap lines". The body appears in the output alone.
        EXPECT_EQ(monitor->progressMessage().value_or(""), "\"fix: wrap lines\"");
        // On success the service ends the job itself, unlike on failure, where
        // FailedGenerationLeavesTheJobToItsCaller expects it still in progress.
        EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);
        EXPECT_TRUE(monitor->output().contains("Message:\n\n" + head)) << monitor->output().toStdString();
        EXPECT_TRUE(monitor->output().contains("\nResponse:\n\nfix: wrap lines\n\nBody\n"));
    }
}

TEST_F(OpenAiServiceTest, FailedGenerationLeavesTheJobToItsCaller)
{
    storeKey();
    answerWith(CannedReply::json(R"({"error":{"message":"quota"}})", 429));
    auto monitor = std::make_shared<JobMonitor>();
    const auto answer = OpenAiService::make()->reviewCode("d", *monitor);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(monitor->progressMessage().value_or(""), "Reviewing with OpenAI…");
    // The error is returned and written to the output, but the job is not ended: whoever called
    // reviewCode() has to do that. The progress message likewise stays as it was while the request
    // ran.
    EXPECT_EQ(monitor->state(), JobMonitorState::inProgress);
    EXPECT_TRUE(monitor->output().endsWith("OpenAI error: quota\n"));
    EXPECT_EQ(aiPromptOf(server.requests().last()),
              "Make code review for changes.\nDo not thank.\n\nBelow is the git diff:\n\n```\nd\n```");
}

// A cancel that came before the request is kept: nothing is sent and the job stays cancelled.
TEST_F(OpenAiServiceTest, ACancelBeforeTheRequestSendsNothing)
{
    // With a key in the store, a missing key cannot be the reason why nothing is sent.
    storeKey();
    for (const bool review : {false, true}) {
        auto monitor = std::make_shared<JobMonitor>();
        monitor->cancel();
        const auto service = OpenAiService::make();
        const auto answer = review ? service->reviewCode("d", *monitor) : service->generateCommitMessage("d", *monitor);
        ASSERT_FALSE(answer.ok()) << review;
        // The kind tells a cancel from other failures, which would also leave answer.ok() false.
        EXPECT_EQ(answer.error().kind(), RestServiceError::Kind::canceled) << review;
        EXPECT_EQ(monitor->state(), JobMonitorState::canceled) << review;
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// Needs no server or key, as the prompts are built locally from the defaults and the arguments;
// hence a plain TEST without the fixture.
TEST(AiPromptsTest, AgentPromptsNameTheRangeAndTheAmend)
{
    isolateGitEnvironment(); // a settings store of this program's own
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(PreferenceKey::commitSubjectLimitLow, 50);
    defaults.set(PreferenceKey::commitSubjectLimitHigh, 70);
    defaults.set(PreferenceKey::pageGuideLinePosition, 0);
    const QString plain = AiPrompts::agentCommitMessage(false);
    EXPECT_EQ(plain, "Generate commit message for staged changes.\n- Only respond with the commit message.\n- Start "
                     "directly with the subject line (no preamble).\n- The header must be less than 50 (soft limit) "
                     "and 70 (hard limit).\n- Don't use the 'generated' footer.");
    // The amend prompt may differ from the plain one in this phrase only. The replaced text, with
    // its full stop, occurs once in the plain prompt.
    EXPECT_EQ(AiPrompts::agentCommitMessage(true),
              QString(plain).replace("staged changes.", "staged changes combined with the last commit (i.e. `git diff "
                                                        "--cached HEAD^`)."));
    defaults.set(PreferenceKey::pageGuideLinePosition, 80);
    // The fragment takes in the ends of both neighbouring lines, so it fixes the place of the
    // wrapping rule as well as its words.
    EXPECT_TRUE(AiPrompts::agentCommitMessage(false).contains(
        "(hard limit).\n- Hard wrap lines at 80 characters.\n- Don't use"));
    defaults.remove(PreferenceKey::pageGuideLinePosition);

    const Sha a = *Sha::fromString(QStringLiteral("1111111111111111111111111111111111111111"));
    const Sha b = *Sha::fromString(QStringLiteral("2222222222222222222222222222222222222222"));
    EXPECT_EQ(AiPrompts::agentReview(AiCodeReviewTarget::range(a, b)),
              "Review commits in the following range: `" + a.hexString() + ".." + b.hexString() + "`. Do not fetch.");
    // The target is given both the short branch name and the full ref, but the prompt shows only
    // the short one, followed by the same range form as above.
    EXPECT_EQ(AiPrompts::agentReview(AiCodeReviewTarget::branch(a, b, "feature/x", "refs/heads/feature/x")),
              "Review `feature/x` branch by checking the following range: `" + a.hexString() + ".." + b.hexString() +
                  "`. Do not fetch.");
}

} // namespace
} // namespace krel::test
