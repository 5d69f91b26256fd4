/*
 * Drives a RevisionsHeaderController with made-up or real commits and reads its labels back to
 * check both rows of the header. revisionOf and revisionWith make the commits, show() fills the
 * header, and first() and second() reduce a row to a RowView that the table-driven cases compare
 * whole. Most cases never show the window, so the checks use isHidden(), a widget's own state,
 * where isVisible() would be false for children of an unshown parent. A QApplication has to exist
 * before a header is made, hence the uiApplication() calls. The last test saves pictures instead
 * of comparing values.
 */
#include "Appearance/Theme.h"
#include "Git/Settings/BugtrackerLinkDefinition.h"
#include "RevisionList/RevisionsHeaderController.h"
#include "Widgets/Images/GitAvatarImageView.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"
#include "Widgets/Layout/WidgetExtensions.h"
#include "Widgets/TextViews/AttributedTextLine.h"
#include "support/TestRepo.h"
#include "ui/Screenshots.h"
#include "ui/UiApplication.h"
#include "platform/UserDefaults.h"
#include "ui/Window/WindowTestSupport.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// A commit of `repo` as the revision list reads it, with git's own fields.
RevisionPtr revisionOf(TestRepo& repo, const std::string& rev)
{
    // NUL separates the fields because names and messages can hold spaces, punctuation and
    // newlines. The split gives 0 the full id, 1 the author name, 2 the email, 3 the author time
    // in seconds and 4 the whole message, which comes last.
    const std::string out = repo.git({"log", "-1", "--format=%H%x00%an%x00%ae%x00%at%x00%B", rev});
    const QStringList fields = QString::fromStdString(out).split(QChar(0));
    RevisionHeader header{{fields[1], fields[2]}, QDateTime::fromSecsSinceEpoch(fields[3].toLongLong()),
                          fields[4], false};
    // The parsed id is dereferenced without a check, so `rev` has to name an existing commit.
    return std::make_shared<Revision>(*Sha::fromString(QStringView(fields[0])), header);
}

// Makes a commit without a repository: the author is fixed, the date is null and the message is
// taken as given. Callers pass Sha{} where the id doesn't matter.
RevisionPtr revisionWith(Sha sha, const QString& message)
{
    return std::make_shared<Revision>(sha, RevisionHeader{{"Ann", "ann@example.com"}, {}, message, false});
}

QString badge(const RoundedBackgroundLabel* label)
{
    // A label may have no background colour, so that is tested before the name is read. Comparing
    // names lets the expectations below say DiffAddedColor instead of an RGB value.
    return label->backgroundColor() ? label->backgroundColor()->name() : QStringLiteral("none");
}

// What one row shows: its placeholder text, or its short id and badge colour.
struct RowView {
    QString text;
    QString colour;
    // Lets EXPECT_EQ compare text and colour in one step.
    friend bool operator==(const RowView&, const RowView&) = default;
    // GoogleTest finds this operator by itself and prints rows with it when a comparison fails.
    friend std::ostream& operator<<(std::ostream& out, const RowView& row)
    {
        return out << row.text.toStdString() << " on " << row.colour.toStdString();
    }
};

class RevisionsHeaderTest : public ::testing::Test {
protected:
    // Runs before the first fixture object is constructed. The `header` member is a widget, and
    // constructing a widget without a QApplication aborts the program.
    static void SetUpTestSuite()
    {
        uiApplication();
    }

    RowView first() const { return view(header.revisionCustomLabel(), header.revisionShaLabel(), header.revisionHeaderTextView()); }
    RowView second() const
    {
        return view(header.otherRevisionCustomLabel(), header.otherRevisionShaLabel(), header.otherRevisionHeaderTextView());
    }

    // Reads one row and checks its either-or rule on the way: the custom label stands alone, or it
    // is hidden and both the id and the subject show. A half-switched row therefore fails even
    // where its text and colour happen to match.
    static RowView view(RoundedBackgroundLabel* custom, RoundedBackgroundLabel* sha, AttributedTextLine* text)
    {
        if (!custom->isHidden()) {
            EXPECT_TRUE(sha->isHidden() && text->isHidden());
            return {custom->text(), badge(custom)};
        }
        EXPECT_FALSE(sha->isHidden() || text->isHidden());
        return {sha->text(), badge(sha)};
    }

    // GoogleTest builds a new fixture for each test, so no test sees what another one showed.
    // Within a test the same header is reused on purpose, to catch leftovers of the previous
    // revision.
    RevisionsHeaderController header;
};

TEST_F(RevisionsHeaderTest, RowShowsWhatGitPrintsForTheCommit)
{
    TestRepo repo;
    // Without --cleanup=verbatim git would strip the leading blanks and the trailing newline, and
    // the trimming would no longer be the header's own work.
    repo.git({"commit", "-q", "--allow-empty", "--cleanup=verbatim", "-m", "  Fix the parser  \n\nLonger description\nof the change.\n"});
    const RevisionPtr revision = revisionOf(repo, "HEAD");
    // The arguments are the revision, the bugtracker rules, the revision to compare with and
    // whether to compare with the working directory. With the last three unset only the first row
    // is in use.
    header.show(revision, nullptr, nullptr, false);

    // Takes only the first output line, which is enough for the single-line formats asked for
    // here.
    const auto git = [&](const char* format) { return QString::fromStdString(repo.lines({"log", "-1", format})[0]); };
    EXPECT_EQ(header.revisionHeaderTextView()->text(), "Fix the parser");
    // The tooltip is the whole message trimmed at its ends only: the two blanks after "parser" are
    // inside the text and stay.
    EXPECT_EQ(header.revisionHeaderTextView()->toolTip(), "Fix the parser  \n\nLonger description\nof the change.");
    EXPECT_EQ(header.revisionShaLabel()->text(), git("--format=%H").left(7));
    EXPECT_EQ(header.revisionAuthorLabel()->text(), git("--format=%an"));
    EXPECT_EQ(header.revisionAuthorDateLabel()->text(),
              WidgetExtensions::formatDateTime(QDateTime::fromSecsSinceEpoch(git("--format=%at").toLongLong())));
    // Asserted rather than expected, because the next line dereferences the user.
    ASSERT_TRUE(header.authorAvatarImageView()->user());
    EXPECT_EQ(*header.authorAvatarImageView()->user(), revision->header().author);
    EXPECT_TRUE(header.revisionCustomLabel()->isHidden());
}

TEST_F(RevisionsHeaderTest, SubjectIsTheFirstLineTrimmed)
{
    const Sha sha = *Sha::fromString(QStringView(u"0123456789abcdef0123456789abcdef01234567"));
    const struct {
        // In the second case the first line is a lone tab, which trims to an empty subject; the
        // body must not move up to replace it. In the third the carriage return is cut from the
        // subject but kept in the tooltip, where it is inside the text.
        QString message, subject, tooltip;
    } cases[] = {
        {"  one line only \n", "one line only", "one line only"},
        {"\t\nbody after an empty first line\n", "", "body after an empty first line"},
        {"Subject\r\nBody", "Subject", "Subject\r\nBody"},
    };
    for (const auto& c : cases) {
        header.show(revisionWith(sha, c.message), nullptr, nullptr, false);
        EXPECT_EQ(header.revisionHeaderTextView()->text(), c.subject) << c.message.toStdString();
        EXPECT_EQ(header.revisionHeaderTextView()->toolTip(), c.tooltip) << c.message.toStdString();
    }
}

TEST_F(RevisionsHeaderTest, ShortIdKeepsLeadingZeros)
{
    // The first seven digits are 000a0f0. An id printed as a number without padding would lose the
    // three zeros in front.
    header.show(revisionWith(*Sha::fromString(QStringView(u"000a0f00ffffffffffffffffffffffffffffffff")), "x"), nullptr,
                nullptr, false);
    EXPECT_EQ(header.revisionShaLabel()->text(), "000a0f0");
}

TEST_F(RevisionsHeaderTest, LongSubjectIsCutAtItsEnd)
{
    // Sixty times five characters, less the last blank, makes 299, far more than fits into the 400
    // pixels set below.
    const QString subject = QString("word ").repeated(60).trimmed();
    header.show(revisionWith(Sha{}, subject), nullptr, nullptr, false);
    header.resize(400, 80);
    // Qualified because the controller's own show() overloads hide the one without arguments from
    // QWidget.
    header.QWidget::show();
    // Lets the pending resize and layout events run, so that visibleText() is cut for the real
    // width.
    QApplication::processEvents();
    const QString shown = header.revisionHeaderTextView()->visibleText();
    EXPECT_LT(shown.size(), subject.size());
    // U+2026 is the ellipsis. Without it the shown text has to be a prefix of the subject, which
    // rules out a cut in the middle or at the front.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(subject.startsWith(shown.chopped(1)));
}

TEST_F(RevisionsHeaderTest, DiffTargetCases)
{
    // Seven equal letters lead each id, so the short ids in the table tell at a glance which
    // commit a row shows.
    const RevisionPtr revision = revisionWith(*Sha::fromString(QStringView(u"aaaaaaa111111111111111111111111111111111")), "R");
    const RevisionPtr other = revisionWith(*Sha::fromString(QStringView(u"bbbbbbb222222222222222222222222222222222")), "O");
    const struct {
        // With the working directory the revision stays in the first row and `other` is not shown,
        // though it is passed. Without it `other` takes the first row as the removed side and the
        // revision moves to the second as the added side. With neither, the revision stands alone
        // and has no badge.
        bool workingDirectory;
        RevisionPtr other;
        RowView first;
        std::optional<RowView> second; // none: the row is hidden
        bool swapEnabled;
    } cases[] = {
        {true, other, {"aaaaaaa", "DiffRemovedColor"}, RowView{"Local Changes", "none"}, false},
        {false, other, {"bbbbbbb", "DiffRemovedColor"}, RowView{"aaaaaaa", "DiffAddedColor"}, true},
        {false, nullptr, {"aaaaaaa", "none"}, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.text.toStdString() + (c.workingDirectory ? " with working directory" : ""));
        // Fills the second row first, so that the case without a second row proves that show()
        // hides it again instead of finding it hidden from the start.
        header.show(revisionWith(Sha{}, "previous"), nullptr, nullptr, true);
        header.show(revision, nullptr, c.other, c.workingDirectory);
        EXPECT_EQ(first(), c.first);
        if (c.second)
            EXPECT_EQ(second(), *c.second);
        else
            EXPECT_TRUE(header.otherRevisionCustomLabel()->isHidden() && header.otherRevisionShaLabel()->isHidden()
                        && header.otherRevisionHeaderTextView()->isHidden());
        // Swapping is off exactly in the case that compares with the working directory.
        EXPECT_EQ(header.swapRevisionsButton()->isEnabled(), c.swapEnabled);
    }
    header.show(revision, nullptr, nullptr, true);
    ASSERT_TRUE(header.otherAuthorAvatarImageView()->user());
    // The working directory has no author, yet its avatar view still gets a user, an empty
    // identity, while the author and date labels are hidden.
    EXPECT_EQ(*header.otherAuthorAvatarImageView()->user(), UserIdentity{});
    EXPECT_TRUE(header.otherRevisionAuthorLabel()->isHidden());
    EXPECT_TRUE(header.otherRevisionAuthorDateLabel()->isHidden());
}

TEST_F(RevisionsHeaderTest, SubmoduleCases)
{
    const Sha srcSha = *Sha::fromString(QStringView(u"0cccccc333333333333333333333333333333333"));
    const Sha dstSha = *Sha::fromString(QStringView(u"ddddddd444444444444444444444444444444444"));
    const RevisionPtr src = revisionWith(srcSha, "source");
    const RevisionPtr dst = revisionWith(dstSha, "destination");
    const struct {
        // The content lists source revision, destination revision, source id and destination id.
        // An id without its revision still shows as a short id; a side without an id shows "(new
        // submodule)" or "(submodule deleted)".
        SubmoduleDiffContent content;
        RowView first, second;
        bool swapEnabled;
    } cases[] = {
        {{src, dst, srcSha, dstSha, {}}, {"0cccccc", "DiffRemovedColor"}, {"ddddddd", "DiffAddedColor"}, true},
        {{src, nullptr, srcSha, dstSha, {}}, {"0cccccc", "DiffRemovedColor"}, {"ddddddd", "DiffAddedColor"}, false},
        {{src, nullptr, srcSha, std::nullopt, {}}, {"0cccccc", "DiffRemovedColor"}, {"(submodule deleted)", "DiffAddedColor"}, false},
        {{nullptr, dst, std::nullopt, dstSha, {}}, {"(new submodule)", "DiffRemovedColor"}, {"ddddddd", "DiffAddedColor"}, true},
        {{nullptr, nullptr, srcSha, std::nullopt, {}}, {"0cccccc", "DiffRemovedColor"}, {"(submodule deleted)", "DiffAddedColor"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.text.toStdString() + " -> " + c.second.text.toStdString());
        header.show(c.content);
        EXPECT_EQ(first(), c.first);
        EXPECT_EQ(second(), c.second);
        // The second row uses its ordinary labels only when the destination revision is there. In
        // the second case "ddddddd" therefore comes from the custom label, although it looks the
        // same in the RowView.
        EXPECT_EQ(header.otherRevisionCustomLabel()->isHidden(), bool(c.content.dstRevision));
        // In this table swapping is enabled exactly where the destination revision is present,
        // whatever the source side holds.
        EXPECT_EQ(header.swapRevisionsButton()->isEnabled(), c.swapEnabled);
    }
}

TEST_F(RevisionsHeaderTest, SwapButtonCallsTheHostsAction)
{
    header.show(revisionWith(Sha{}, "x"), nullptr, nullptr, false);
    QTest::mouseClick(header.swapRevisionsButton(), Qt::LeftButton); // nothing set: nothing happens
    int swaps = 0;
    // Connected after the first click, so only the second one is counted.
    QObject::connect(&header, &RevisionsHeaderController::swapRevisionsRequested, [&] { ++swaps; });
    QTest::mouseClick(header.swapRevisionsButton(), Qt::LeftButton);
    EXPECT_EQ(swaps, 1);
}

TEST_F(RevisionsHeaderTest, IssueReferencesBecomeLinksOfTheSubject)
{
    // The pattern's first group, the digits, replaces $1 in the address.
    auto rule = BugtrackerLinkDefinition::create("issues", BugtrackerLinkDefinition::Level::Local, "#([0-9]+)",
                                                 "https://issues.example.com/$1");
    ASSERT_TRUE(rule);
    const BugtrackerCollection bugtrackers({rule});
    header.show(revisionWith(Sha{}, "Fix #42 crash\n\nSee #7"), &bugtrackers, nullptr, false);
    // The links arrive some time after show() has returned, so the test waits for them.
    ASSERT_TRUE(waitFor([&] { return !header.revisionHeaderTextView()->links().isEmpty(); }));
    // In "Fix #42 crash" the reference starts at index 4 and ends before index 7. The #7 in the
    // body gives no link, as only the subject is shown.
    EXPECT_EQ(header.revisionHeaderTextView()->links(),
              (QList<BugtrackerLink>{{4, 7, QStringLiteral("https://issues.example.com/42")}}));

    // A later revision without rules drops the links, and no late answer brings them back.
    header.show(revisionWith(Sha{}, "Fix #43"), &bugtrackers, nullptr, false);
    header.show(revisionWith(Sha{}, "Plain #44"), nullptr, nullptr, false);
    // That nothing arrives can't be waited for as a condition, so a late answer to the #43 search
    // gets 50 ms to turn up.
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_TRUE(header.revisionHeaderTextView()->links().isEmpty());
}

TEST(RevisionsHeaderScreenshot, LightAndDark)
{
    // This test has no fixture, so it has to make sure of the application itself.
    uiApplication();
    const QString folder = screenshotFolder();
    for (const auto& [name, palette] : {std::pair{"light", lightPalette()}, std::pair{"dark", darkPalette()}}) {
        // Set before the header is made, so that the widgets start out in this palette.
        QApplication::setPalette(palette);
        RevisionsHeaderController header;
        const Sha src = *Sha::fromString(QStringView(u"0cccccc333333333333333333333333333333333"));
        const Sha dst = *Sha::fromString(QStringView(u"ddddddd444444444444444444444444444444444"));
        // A fixed time, not the current one, keeps the date in the picture from changing with each
        // run.
        RevisionHeader srcHeader{{"Ann Author", "ann@example.com"}, QDateTime::fromSecsSinceEpoch(1700000000),
                                 "Parse dates in the log\n\nBody", true};
        // The destination has an id but no revision, so one picture holds an ordinary row, a
        // custom label and both diff colours.
        header.show(SubmoduleDiffContent{std::make_shared<Revision>(src, srcHeader), nullptr, src, dst, {}});
        header.resize(520, header.sizeHint().height());
        header.QWidget::show();
        QApplication::processEvents();
        const QImage image = header.grab().toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(folder + "/revisions-header-" + name + ".png"));
    }
    // The palette belongs to the whole application, so the light one is put back for tests that
    // run later in this process.
    QApplication::setPalette(lightPalette());
}

} // namespace
