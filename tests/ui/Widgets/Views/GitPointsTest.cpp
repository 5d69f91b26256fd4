/*
 * Checks how commits, stashes and references are shown: their titles and icons, the labels beside
 * a commit, the clickable reference field, and the cache of file type icons. Titles and references
 * come from a real repository, with git's own output as the expected value where possible, and the
 * same points then go through the free functions, a single view and a list. Icons are compared by
 * their rendered pixels. The label test refills one panel several times, so reload() has to
 * replace the old labels after each change to references.
 */
#include "Appearance/FileTypeIconService.h"
#include "Appearance/Theme.h"
#include "Git/Refs/SymbolicReference.h"
#include "RevisionList/ReferencePanelView.h"
#include "Widgets/Layout/FlowLayout.h"
#include "Widgets/TextFields/ReferenceTextField.h"
#include "Widgets/Views/GitPointView.h"
#include "Widgets/Views/GitPointsView.h"
#include "ui/Screenshots.h"
#include "ui/UiApplication.h"
#include "ui/Widgets/ControlsRepository.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTableView>

using namespace krel;

using namespace krel::test;

namespace {

// QIcon has no equality of its own, so both are rendered at the same size and the images compared.
// Two null icons count as equal.
bool sameImage(const QIcon& a, const QIcon& b)
{
    return a.pixmap(14, 14).toImage() == b.pixmap(14, 14).toImage();
}

// Finds a reference by its full name, since short names can clash between branches and tags. The
// result is null when there is none, and callers do not check it.
ReferencePtr referenceNamed(const QList<ReferencePtr>& references, const QString& full)
{
    for (const auto& reference : references)
        if (reference->fullReference() == full)
            return reference;
    return nullptr;
}

} // namespace

TEST(GitPoints, TitlesAndIconsFollowGit)
{
    uiApplication();
    ControlsRepository f;
    const Theme& theme = Theme::shared();
    const std::string head = f.repo.revParse("HEAD");
    const auto revision = std::make_shared<const Revision>(sha(head), RevisionHeader { {}, {}, "First commit", false });
    const GitPointTitle title = gitPointTitle(revision);
    EXPECT_EQ(title.text, q(head.substr(0, 7)) + " First commit");
    // The dimmed part is counted in characters from the start of the title: the 7 of the short
    // hash here, the 9 of "stash@{0}" for the stash below.
    EXPECT_EQ(title.dimmedLength, 7);

    const auto stashes = f.stashes();
    ASSERT_EQ(stashes.size(), 1u);
    const GitPointTitle stashTitle = gitPointTitle(RevisionPtr(stashes[0]));
    // git prints selector and subject in the same form, so the title is held against git itself
    // and not a copied text.
    EXPECT_EQ(stashTitle.text, q(f.repo.lines({ "stash", "list", "--format=%gd %s" }).at(0)));
    EXPECT_EQ(stashTitle.dimmedLength, QString("stash@{0}").size());

    const auto references = f.references();
    const auto point = [&](const QString& full) {
        return AnyGitPoint(std::shared_ptr<const GitPoint>(referenceNamed(references, full)));
    };
    // Neither this nor the symbolic reference is a branch, remote branch or tag; they cover the
    // fallback to the branch icon.
    const auto other = std::make_shared<const Reference>(shaOf('a'), "refs/notes/commits", "commits");
    const auto symbolic = std::make_shared<const SymbolicReference>("HEAD", "Detached HEAD");
    struct Case {
        AnyGitPoint point;
        QString title;
        QString icon;
    };
    // The order matters further down: entry 1 fills the single view and row 2 of the list is
    // clicked.
    const Case cases[] = {
        { RevisionPtr(stashes[0]), stashTitle.text, theme.resourceStash },
        { revision, title.text, theme.resourceRevision },
        { point("refs/heads/feature/login"), "feature/login", theme.resourceBranch },
        { point("refs/remotes/origin/feature/x"), "origin/feature/x", theme.resourceBranch },
        { point("refs/tags/v1.0"), "v1.0", theme.resourceTag },
        { std::shared_ptr<const GitPoint>(other), "commits", theme.resourceBranch },
        { std::shared_ptr<const GitPoint>(symbolic), "Detached HEAD", theme.resourceBranch },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gitPointTitle(c.point).text, c.title);
        EXPECT_TRUE(sameImage(gitPointIcon(c.point), Theme::image(c.icon))) << c.title.toStdString();
    }

    GitPointView view;
    view.resize(300, 18);
    view.setGitPoint(cases[1].point);
    EXPECT_EQ(view.title().text, title.text);
    ASSERT_TRUE(saveScreenshotsInBothPalettes(view, "git-point-view"));
    // Setting no point must clear the title and icon left from the commit before.
    view.setGitPoint(std::nullopt);
    EXPECT_EQ(view.title().text, "");
    EXPECT_TRUE(view.icon().isNull());

    GitPointsView list;
    for (const Case& c : cases)
        list.gitPoints.append(c.point);
    list.reloadData();
    list.resize(300, 180);
    list.show();
    QTableView* table = list.tableView();
    ASSERT_EQ(table->model()->rowCount(), int(std::size(cases)));
    // The click lands in the middle of a filled row, and still nothing may become selected: the
    // list is for reading.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(2, 0)).center());
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    ASSERT_TRUE(saveScreenshotsInBothPalettes(list, "git-points-view"));
}

TEST(GitPoints, ReferenceLabelsByKind)
{
    uiApplication();
    ControlsRepository f;
    const auto references = f.references();
    const QIcon remoteIcon = Theme::image(Theme::shared().resourceRemoteServer);
    ReferencePanelView panel;
    panel.reload();
    // Without references the panel holds nothing, not even a spacer.
    EXPECT_EQ(panel.container()->count(), 0);
    panel.references = QList<DecoratedReference> {
        { referenceNamed(references, "refs/heads/feature/ui/button"), {}, 0 },
        { referenceNamed(references, "refs/remotes/origin/feature/x"), remoteIcon, 1 },
        { referenceNamed(references, "refs/tags/v1.0"), {}, std::nullopt },
    };
    panel.reload();
    panel.resize(420, 18);
    panel.show();
    ASSERT_EQ(panel.container()->count(), 3);
    // The cast is unchecked, so an index must be that of a label; other items in the container
    // must not be passed.
    const auto label = [&](int i) { return static_cast<ReferenceView*>(panel.container()->itemAt(i)->widget()); };
    EXPECT_TRUE(label(0)->icon().isNull());
    // A label without an icon starts its text at 4, while the tag below, which has an icon, starts
    // at 24.
    EXPECT_EQ(label(0)->labelLeading(), 4);
    EXPECT_TRUE(sameImage(label(1)->icon(), remoteIcon));
    EXPECT_TRUE(sameImage(label(2)->icon(), Theme::image(Theme::shared().resourceTag)));
    EXPECT_EQ(label(2)->labelLeading(), 24);
    EXPECT_EQ(label(2)->toolTip(), "v1.0");
    ASSERT_TRUE(saveScreenshotsInBothPalettes(panel, "reference-panel"));
    // A narrow label cuts its name at the end.
    label(0)->setFixedWidth(60);
    // 0x2026 is the ellipsis character. Together with the start "fea" it shows that the name loses
    // its end and not its middle.
    EXPECT_TRUE(label(0)->shownText().endsWith(QChar(0x2026)));
    EXPECT_TRUE(label(0)->shownText().startsWith("fea"));

    // A hundred thousand tags on one commit: the labels that could be on screen, in order.
    const ReferencePtr tag = referenceNamed(references, "refs/tags/v1.0");
    panel.references = QList<DecoratedReference>(100000, DecoratedReference{tag, {}, std::nullopt});
    panel.reload();
    // The last item is left out of the count, so the loop below casts and measures labels only.
    const int built = panel.container()->count() - 1;
    EXPECT_LT(built, 100000);
    int narrowest = 0;
    for (int i = 0; i < built; ++i)
        narrowest += label(i)->minimumSizeHint().width() + panel.container()->spacing();
    // Even at their narrowest, the labels built must fill the full width of the desktop. Fewer
    // would leave a gap in a very wide window, while building one for each reference would be
    // needless work.
    EXPECT_GE(narrowest, QGuiApplication::primaryScreen()->virtualSize().width());
}

TEST(GitPoints, ReferenceTextFieldIsALinkOnlyOverItsText)
{
    uiApplication();
    ReferenceTextField field;
    int clicks = 0;
    QObject::connect(&field, &ReferenceTextField::clicked, [&] { ++clicks; });
    field.setText("a1b2c3d");
    field.resize(300, 20);
    field.show();
    const QRect text = field.textRect();
    // Keeps the test meaningful: x 250 is used as a point beside the text, which holds only if the
    // text ends before it.
    ASSERT_LT(text.right(), 200);

    QTest::mouseMove(&field, QPoint(250, 10));
    EXPECT_FALSE(field.isHovered());
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(250, 10));
    EXPECT_EQ(clicks, 0);

    QTest::mouseMove(&field, text.center());
    EXPECT_TRUE(field.isHovered());
    EXPECT_EQ(field.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&field, Qt::LeftButton, {}, text.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(field.isHovered()); // the look ends after a click
    // A small move within the text does not bring the hover look back after a click; the pointer
    // has to leave the text and return, as the next two moves do.
    QTest::mouseMove(&field, text.center() + QPoint(1, 0));
    EXPECT_FALSE(field.isHovered());
    QTest::mouseMove(&field, QPoint(250, 10));
    QTest::mouseMove(&field, text.center());
    EXPECT_TRUE(field.isHovered());
    ASSERT_TRUE(saveScreenshotsInBothPalettes(field, "reference-text-field"));

    field.setText(QString(200, QChar('x')) + "tail");
    field.resize(120, 20);
    // 204 characters do not fit into 120 pixels, so the clickable area must be cut to the field as
    // well.
    EXPECT_LE(field.textRect().width(), 120);
}

TEST(FileIcons, EachExtensionTextIsLookedUpOnce)
{
    uiApplication();
    FileTypeIconService& service = FileTypeIconService::shared();
    // The service is shared by the whole process, so the test counts from the present value. It
    // relies on none of these extensions having been looked up earlier.
    const int before = service.platformLookups();
    for (const char* extension : { "rs", "RS", "", "rs", "RS", "" })
        EXPECT_FALSE(service.icon(extension).isNull()) << extension;
    // Six requests hold three different texts, "rs", "RS" and the empty one: case is not folded,
    // and the repeats come from the cache.
    EXPECT_EQ(service.platformLookups(), before + 3);
    EXPECT_FALSE(service.folderIcon().isNull());
}
