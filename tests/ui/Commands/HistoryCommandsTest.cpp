/*
 * Checks how a text selection becomes a range of lines, how history windows open on a line range
 * or a revision, and what text copying revisions gives. The selection and copy tests call the
 * functions directly with literal input, while the HistoryCommandsTest fixture opens a tab on a
 * real repository and waits for each new window. Offsets into a text count from 0, line numbers
 * from 1.
 */
#include "CommandsTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/History/FileHistory.h"
#include "Commands/History/HunkHistory.h"
#include "RevisionList/RevisionCopy.h"
#include "Git/Refs/LocalBranch.h"
#include "History/HistoryWindow.h"
#include "Widgets/TextViews/LineUnderMouse.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

namespace krel::test {
namespace {

TEST(HunkHistoryLines, ContentSelectionsGiveTheirLines)
{
    struct Case {
        const char* name;
        QString text;
        qsizetype location;
        qsizetype length;
        std::optional<std::pair<int, int>> lines;
    };
    const QString lf = QStringLiteral("one\ntwo\nthree\n");
    const QString crlf = QStringLiteral("one\r\ntwo\r\nthree\r\n");
    const std::vector<Case> cases{
        {"inside one line", lf, 5, 2, std::pair{2, 2}},
        {"one whole line with its break stops there", lf, 4, 4, std::pair{2, 2}},
        {"across two lines", lf, 1, 6, std::pair{1, 2}},
        {"into the next line", lf, 4, 5, std::pair{2, 3}},
        {"CRLF line with its break", crlf, 5, 5, std::pair{2, 2}},
        {"CRLF across lines", crlf, 0, 12, std::pair{1, 3}},
        {"empty selection", lf, 3, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HunkHistory::contentLineRange(c.text, c.location, c.length), c.lines);
    }
}

TEST(HunkHistoryLines, DiffSelectionEndingOnABreakStaysOnItsLine)
{
    const QString text = QStringLiteral("a\nbc\nd");
    // The pair holds the offsets of the first and the last selected character, both inclusive: two
    // characters from offset 2 are "b" at 2 and "c" at 3.
    EXPECT_EQ(HunkHistory::selectedLineRange(text, 2, 2), (std::pair<qsizetype, qsizetype>{2, 3}));
    // The line with its break is still that one line.
    EXPECT_EQ(HunkHistory::selectedLineRange(text, 2, 3), (std::pair<qsizetype, qsizetype>{2, 4}));
    EXPECT_EQ(HunkHistory::selectedLineRange(text, 5, 1), (std::pair<qsizetype, qsizetype>{5, 5}));
    // An empty selection has no last character, so there is no range to give.
    EXPECT_FALSE(HunkHistory::selectedLineRange(text, 2, 0));
}

TEST(HunkHistoryLines, LineNumberCountsLineFeeds)
{
    const QString text = QStringLiteral("a\r\nb\nc");
    EXPECT_EQ(lineNumberAt(text, 0), 1);
    // Offset 3 is the "b" after one CRLF pair: the pair counts once, because only its line feed is
    // counted.
    EXPECT_EQ(lineNumberAt(text, 3), 2);
    EXPECT_EQ(lineNumberAt(text, 5), 3);
    // An offset past the end is allowed and gives the last line.
    EXPECT_EQ(lineNumberAt(text, 99), 3);
}

class HistoryCommandsTest : public CommandsTest {
protected:
    // Whether the window's header names the reference its history starts from.
    static bool showsTargetReference(const HistoryWindow& window, const QString& name)
    {
        const QList<QLabel*> labels = window.findChildren<QLabel*>();
        // The text must match exactly and the label must be on screen; a hidden label with the
        // same text does not count.
        return std::any_of(labels.begin(), labels.end(),
                           [&](const QLabel* label) { return label->isVisible() && label->text() == name; });
    }
};

TEST_F(HistoryCommandsTest, HistoryWindowStartsAtTheRevisionWithTheActiveBranch)
{
    TestRepo repo;
    const std::string first = repo.commitFile("a.txt", "1\n2\n3\n4\n", "first");
    // The tag and the side branch sit on the same commit as main, so the window has three
    // references to choose from and must settle on the checked-out one.
    repo.tag("v1");
    repo.branch("side");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // A reversed range opens nothing; the next one does.
    HunkHistory::execute(CommandSupport::hostOf(controller), QStringLiteral("a.txt"), 3, 2);
    HunkHistory::execute(CommandSupport::hostOf(controller), QStringLiteral("a.txt"), 2, 4);
    QPointer<HistoryWindow> lines = waitForNewWindow<HistoryWindow>();
    ASSERT_TRUE(lines);
    const auto* hunk = std::get_if<FileHistoryMode::Hunk>(&lines->mode().value);
    ASSERT_TRUE(hunk);
    EXPECT_EQ(std::tuple(hunk->path, hunk->firstLine, hunk->lastLine), std::tuple(QStringLiteral("a.txt"), 2, 4));
    // No revision was passed for the line range, and the header then names no starting branch.
    EXPECT_FALSE(showsTargetReference(*lines, QStringLiteral("main")));
    lines->close();
    // The QPointer turns null when the window is destroyed, so the next window is opened with this
    // one gone.
    ASSERT_TRUE(waitFor([&] { return !lines; }));

    const Sha sha = Sha::fromString(QByteArrayView(first.data(), 40)).value();
    FileHistory::execute(CommandSupport::hostOf(controller), {FileHistoryMode::File{QStringLiteral("a.txt")}}, sha);
    QPointer<HistoryWindow> file = waitForNewWindow<HistoryWindow>();
    ASSERT_TRUE(file);
    // The selection is waited for as well as the load, since front() below needs at least one
    // selected revision.
    EXPECT_TRUE(waitFor([&] { return file->isLoaded() && !file->selectedRevisions().empty(); }));
    EXPECT_TRUE(showsTargetReference(*file, QStringLiteral("main")));
    EXPECT_EQ(file->selectedRevisions().front()->sha(), sha);
    file->close();
    EXPECT_TRUE(waitFor([&] { return !file; }));
}

TEST(CopyRevisionTexts, OneLinePerCommitWithoutAFinalBreak)
{
    // The clipboard works only with a Qt GUI application in place, and this plain TEST has no
    // fixture to set one up.
    uiApplication();
    RevisionHeader header;
    header.message = QStringLiteral("Fix \"quotes\" - and dashes");
    const auto revision = [&](const char* hex) {
        return std::make_shared<const Revision>(Sha::fromString(QByteArrayView(hex)).value(), header);
    };
    const std::vector<RevisionPtr> revisions{revision("0123456789abcdef0123456789abcdef01234567"),
                                             revision("fedcba9876543210fedcba9876543210fedcba98")};
    EXPECT_EQ(RevisionCopy::shaText(revisions),
              QStringLiteral("0123456789abcdef0123456789abcdef01234567\nfedcba9876543210fedcba9876543210fedcba98"));
    // The short form keeps the first 7 of the 40 digits and leaves the quotes in the message as
    // they are.
    EXPECT_EQ(RevisionCopy::infoText({revisions.front()}), QStringLiteral("0123456 - Fix \"quotes\" - and dashes"));
    RevisionCopy::toClipboard(RevisionCopy::shaText({revisions.back()}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("fedcba9876543210fedcba9876543210fedcba98"));
}

} // namespace
} // namespace krel::test
