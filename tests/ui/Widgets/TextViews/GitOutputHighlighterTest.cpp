/*
 * Checks how git output is split into styled spans and web links, first on short made-up lines and
 * then on what git really prints. highlight() returns the text with two separate lists, spans and
 * links, so a link can lie inside a styled span. The helpers styleOf() and linksOf() read these
 * lists back by position. The last test inserts such a result into a document and looks at the
 * character formats there.
 */
#include "Widgets/TextViews/GitOutputHighlighter.h"
#include "support/GitServers.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace krel::test {
namespace {

using Style = GitOutputHighlighter::Style;

// The style of the character at the first occurrence of `needle`.
Style styleOf(const GitOutputHighlighter::Highlighted& highlighted, const QString& needle)
{
    // Only the first occurrence is looked at, so a probe must not appear earlier in the output. A
    // missing one gives -1, which fails here, lies in no span and then falls through to the plain
    // style.
    const qsizetype at = highlighted.text.indexOf(needle);
    EXPECT_GE(at, 0) << needle.toStdString() << " not in " << highlighted.text.toStdString();
    for (const auto& span : highlighted.spans) {
        if (at >= span.start && at < span.start + span.length)
            return span.style;
    }
    // Plain output has no span of its own, so a position outside the spans counts as output.
    return Style::output;
}

QStringList linksOf(const GitOutputHighlighter::Highlighted& highlighted)
{
    QStringList links;
    for (const auto& link : highlighted.links)
        links << highlighted.text.mid(link.start, link.length);
    return links;
}

TEST(GitOutputHighlighter, KeywordsStyleTheirLineFromTheKeywordOn)
{
    struct Case {
        const char* output;
        const char* probe; // the character at its start is checked
        Style style;
    };
    // A keyword is found in either case and styles its line from itself onwards, leaving the text
    // before it plain. The style ends with the line: after "error: one" the next line has its own
    // style. "ends with warning:" stays plain because nothing follows the keyword, whereas "fatal:
    // gone" is styled although no newline ends it.
    const Case cases[] = {
        {"Everything up-to-date\n", "up-to-date", Style::important},
        {"   abc..def  main -> main\n", "main", Style::output},
        {"warning: x\n", "x", Style::warning},
        {"ends with warning:", "warning:", Style::output},
        {"REMOTE: RESOLVING DELTAS: 100%\n", "100%", Style::nonImportant},
        {"text before error: after\n", "text", Style::output},
        {"text before error: after\n", "after", Style::important},
        {"error: one\nkrel: a hint\n", "one", Style::important},
        {"error: one\nkrel: a hint\n", "a hint", Style::appHint},
        {"hint: use this\n", "use", Style::hint},
        {"$ git fetch origin\n", "fetch", Style::important},
        {"Auto-merging a.txt\nCONFLICT (content): Merge conflict in a.txt\n", "a.txt", Style::nonImportant},
        {"Auto-merging a.txt\nCONFLICT (content): Merge conflict in a.txt\n", "Merge", Style::important},
        {"no newline at the end: fatal: gone", "gone", Style::important},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const auto highlighted = GitOutputHighlighter::highlight(QString::fromUtf8(c.output));
        EXPECT_EQ(styleOf(highlighted, QString::fromUtf8(c.probe)), c.style);
    }
    const auto arrow = GitOutputHighlighter::highlight(QStringLiteral(" * [new branch]      main -> origin/main\n"));
    // Shown as git wrote it, so that a copied line reads the same anywhere.
    EXPECT_EQ(arrow.text, QStringLiteral(" * [new branch]      main -> origin/main\n"));
    EXPECT_TRUE(GitOutputHighlighter::highlight(QString()).spans.isEmpty());
}

TEST(GitOutputHighlighter, OnlyWebAddressesBecomeLinks)
{
    const auto highlighted = GitOutputHighlighter::highlight(QStringLiteral(
        "error: see https://example.com/a_(b) and HTTP://x.example/p.\nfile:///etc/passwd ftp://h/x www.example.com\n"));
    // The closing bracket belongs to the first address, but the full stop after the second ends
    // the sentence and is left out. The scheme may be in capitals; file, ftp and a bare www name
    // give no link.
    EXPECT_EQ(linksOf(highlighted), (QStringList{"https://example.com/a_(b)", "HTTP://x.example/p"}));
    EXPECT_EQ(styleOf(highlighted, QStringLiteral("https")), Style::important);
}

TEST(GitOutputHighlighter, RealOutputOfFetchPushMergeAndBisect)
{
    isolateGitEnvironment();
    TempDir root;
    TestRepo seed;
    seed.commitFile("a.txt", "a\n", "first");
    runProgram({"git", "init", "-q", "--bare", "-b", "main", root.file("remote.git")}, {});
    // The remote now holds this commit, so pushing it again further down has nothing to send and
    // git answers that everything is up to date.
    seed.git({"push", "-q", root.file("remote.git"), "HEAD:refs/heads/main"});
    TestRepo work;
    work.commitFile("w.txt", "w\n", "own");
    work.git({"remote", "add", "origin", "file://" + root.file("remote.git")});
    // The remote was only just added, so its main branch is new here and git reports it as such.
    const RunResult fetched = work.tryGit({"fetch", "origin"});
    const RunResult pushed = seed.tryGit({"push", root.file("remote.git"), "HEAD:refs/heads/main"});

    TestRepo conflicted;
    conflicted.commitFile("c.txt", "base\n", "base");
    conflicted.branch("side");
    conflicted.commitFile("c.txt", "ours\n", "ours");
    conflicted.checkout("side");
    conflicted.commitFile("c.txt", "theirs\n", "theirs");
    // Both branches changed the same line of c.txt, so the merge must conflict. The output is
    // wanted although git ends with an error.
    const RunResult merged = conflicted.tryGit({"merge", "main"});

    TestRepo bisected;
    const std::string good = bisected.commitFile("b.txt", "1\n", "good");
    const std::string bad = bisected.commitFile("b.txt", "2\n", "bad");
    // The bad commit directly follows the good one, so there is nothing between them to test and
    // git can name the first bad commit.
    bisected.git({"bisect", "start", bad, good});
    const RunResult found = bisected.tryGit({"bisect", "bad"});

    struct Case {
        std::string output;
        const char* probe;
        Style style;
    };
    // Git reports fetch and push on the error stream, but merge and bisect on standard output,
    // hence the different fields.
    const Case cases[] = {
        {fetched.err, "[new branch]", Style::important},
        {pushed.err, "Everything up-to-date", Style::important},
        {merged.out, "Auto-merging", Style::nonImportant},
        {merged.out, "CONFLICT (content):", Style::important},
        {merged.out, "Automatic merge failed;", Style::important},
        {found.out, "is the first bad commit", Style::important},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const auto highlighted = GitOutputHighlighter::highlight(QString::fromStdString(c.output));
        EXPECT_EQ(styleOf(highlighted, QString::fromUtf8(c.probe)), c.style);
    }
    EXPECT_TRUE(GitOutputHighlighter::highlight(QString::fromStdString(fetched.err)).text.contains(QStringLiteral(" -> ")));
}

TEST(GitOutputHighlighter, TheInsertedTextCarriesFormatsAndLinks)
{
    uiApplication();
    QPlainTextEdit view;
    QTextCursor cursor(view.document());
    GitOutputHighlighter::insert(cursor, GitOutputHighlighter::highlight(QStringLiteral("plain\nerror: see https://h.example/x\n")));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("plain\nerror: see https://h.example/x\n"));
    QTextCursor probe(view.document()->findBlockByNumber(1));
    // charFormat() describes the character before the cursor. "error: see " takes 11 characters,
    // so offset 12 reads the "h" that begins the address.
    probe.setPosition(probe.block().position() + 12);
    EXPECT_TRUE(probe.charFormat().font().bold());
    EXPECT_EQ(probe.charFormat().anchorHref(), QStringLiteral("https://h.example/x"));
    // Position 2 lies in "plain" on the first line, which shows that the bold format does not
    // spread to text before the keyword.
    probe.setPosition(2);
    EXPECT_FALSE(probe.charFormat().font().bold());
}

} // namespace
} // namespace krel::test
