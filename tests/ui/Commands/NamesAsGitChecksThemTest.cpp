// Names and folders typed into the sheets that create branches, worktrees, submodules and clones,
// reached from the window's menus: what git would refuse is refused while typed, Submit waits,
// and nothing runs until the name is mended.

#include "CommandsTestSupport.h"

#include "Commands/Branch/CreateBranchWindowController.h"
#include "Commands/Branch/RenameLocalBranchWindowController.h"
#include "Commands/Branch/TrackRemoteBranch.h"
#include "Commands/Branch/TrackRemoteBranchController.h"
#include "Commands/CommandSupport.h"
#include "Commands/Flow/GitFlowStartController.h"
#include "Commands/Remote/EditRemoteController.h"
#include "Commands/Tag/CreateTagController.h"
#include "support/GitFlowSettings.h"
#include "Commands/Clone/CloneController.h"
#include "Commands/Flow/GitflowInitController.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "Commands/Submodule/AddSubmoduleController.h"
#include "Commands/Worktree/AddWorktreeController.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "ui/GivenServices.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/PopupMenus.h"
#include "ui/TypedText.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/WithContextMenus.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Window/MainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>

namespace krel::test {
namespace {

// One field a new reference's name is typed in: the file of its sheet, how the window opens the
// sheet, the field, and the git command that makes the same reference of a name, the oracle.
struct NameFieldWalk {
    std::string source;
    std::function<KrelSheetController*(RepositoryController*)> open;
    std::function<QLineEdit*(KrelSheetController*)> field;
    std::function<std::vector<std::string>(const std::string&)> oracle;
    std::string reference; // the reference the name becomes: "%" stands for the name
};

// The field of the walk's sheet; null on any other sheet.
template <class Sheet, class Field>
std::function<QLineEdit*(KrelSheetController*)> fieldOf(QPointer<Field> Sheet::*field)
{
    return [field](KrelSheetController* sheet) -> QLineEdit* {
        auto* own = qobject_cast<Sheet*>(sheet);
        return own ? (own->*field).data() : nullptr;
    };
}

std::string referenceOf(const NameFieldWalk& walk, const std::string& name)
{
    std::string reference = walk.reference;
    return reference.replace(reference.find('%'), 1, name);
}

using SidebarChoice = std::function<void(RepositoryController*, const QString& row, const QString& item)>;

class NamesAsGitChecksThemTest : public WithContextMenus<CommandsTest> {
protected:
    static QMenu* menuNamed(RepositoryController* controller, const char* name)
    {
        return tabOf(controller)->mainWindow()->menuBar()->findChild<QMenu*>(QString::fromLatin1(name));
    }
    static void retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        typeText(field, text);
    }
    // Each text typed into `field` leaves Submit disabled and shows its message.
    static void expectRefused(KrelSheetController* sheet, QLineEdit* field,
                              const std::vector<std::pair<QString, QString>>& refused)
    {
        for (const auto& [text, message] : refused) {
            retype(field, text);
            EXPECT_FALSE(sheet->submitButton->isEnabled()) << text.toStdString();
            EXPECT_FALSE(sheet->statusLabel->isHidden()) << text.toStdString();
            EXPECT_EQ(sheet->statusLabel->text(), message) << text.toStdString();
        }
    }
    // Each sheet a new reference's name is typed in, as the window opens it.
    static std::vector<NameFieldWalk> nameFieldWalks(const SidebarChoice& onSidebar);
    SidebarChoice onSidebar()
    {
        return [this](RepositoryController* controller, const QString& row, const QString& item) {
            ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(loadedSidebar(tabOf(controller)), {row}), {item});
        };
    }
    // Submodules are added from local repositories, which git allows only when told.
    static void allowFileTransport()
    {
        setenv("GIT_CONFIG_COUNT", "1", 1);
        setenv("GIT_CONFIG_KEY_0", "protocol.file.allow", 1);
        setenv("GIT_CONFIG_VALUE_0", "always", 1);
    }
    static void expectGitsAnswers(TestRepo& repo, KrelSheetController* sheet, QLineEdit* field,
                                  const std::map<std::string, bool>& gitTakes);
    static bool hasReference(TestRepo& repo, const std::string& name)
    {
        return repo.tryGit({"rev-parse", "--verify", "--quiet", name}).exitCode == 0;
    }
};

TEST_F(NamesAsGitChecksThemTest, BranchAndGitFlowNamesGitRefusesAreRefusedWhileTyped)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    giveWindowCommands();

    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menuNamed(controller, "repositoryMenu"), QStringLiteral("Create Branch…")));
    auto* create = shownSheet<CreateBranchWindowController>(controller);
    ASSERT_TRUE(create);
    expectRefused(create, create->branchNameTextField,
                  {{"x.lock", "No part of a name between '/' can end with '.lock'"},
                   {"x/", "Name cannot end with '/'"},
                   {"HEAD", "Name cannot be 'HEAD'"}});
    retype(create->branchNameTextField, "x");
    ASSERT_TRUE(waitFor([&] { return create->submitButton->isEnabled(); }));
    QTest::keyClick(create->branchNameTextField, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return hasReference(repo, "refs/heads/x"); }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_FALSE(hasReference(repo, "refs/heads/x.lock"));

    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menuNamed(controller, "gitFlowMenu"), QStringLiteral("Initialize Git Flow…")));
    auto* flow = shownSheet<GitflowInitController>(controller);
    ASSERT_TRUE(flow);
    expectRefused(flow, flow->developmentBranchTextField,
                  {{"develop.lock", "No part of a name between '/' can end with '.lock'"},
                   {"develop/", "Name cannot end with '/'"}});
    retype(flow->developmentBranchTextField, "develop");
    expectRefused(flow, flow->featurePrefixTextField, {{"feature.lock/", "No part of a name between '/' can end with '.lock'"}});
    retype(flow->featurePrefixTextField, "feature/");
    ASSERT_TRUE(waitFor([&] { return flow->submitButton->isEnabled(); }));
    QTest::mouseClick(flow->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return hasReference(repo, "refs/heads/develop"); }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.lines({"config", "gitflow.prefix.feature"}), std::vector<std::string>{"feature/"});
}

TEST_F(NamesAsGitChecksThemTest, FoldersGitWouldMisreadOrRefuseAreRefusedWhileTyped)
{
    allowFileTransport();
    TestRepo library;
    library.commitFile("x.txt", "x\n", "lib");
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    repo.addSubmodule(library.path(), "lib");
    repo.git({"commit", "-q", "-m", "add submodule"});
    unsetenv("GIT_CONFIG_COUNT");
    repo.branch("topic");
    const auto before = repo.lines({"worktree", "list", "--porcelain"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    giveWindowCommands();

    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menuNamed(controller, "repositoryMenu"), QStringLiteral("Add Worktree…")));
    QPointer<AddWorktreeController> worktree = shownSheet<AddWorktreeController>(controller);
    ASSERT_TRUE(worktree);
    worktree->branchesPopUpButton->setCurrentIndex(worktree->branchesPopUpButton->findText("topic"));
    const QString parent = QFileInfo(QDir::cleanPath(QString::fromStdString(repo.path()))).path();
    expectRefused(worktree, worktree->pathTextField,
                  {{"wt ", "A folder name cannot begin or end with a space"},
                   {parent + "/wt ", "A folder name cannot begin or end with a space"}});
    QTest::keyClick(worktree->pathTextField, Qt::Key_Return);
    QTest::keyClick(worktree, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !worktree || !worktree->isVisible(); }));
    EXPECT_EQ(repo.lines({"worktree", "list", "--porcelain"}), before);
    EXPECT_FALSE(std::filesystem::exists(parent.toStdString() + "/wt "));

    SidebarController* sidebar = loadedSidebar(tabOf(controller));
    ASSERT_TRUE(sidebar);
    ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Submodules > lib"}), {"Add New Submodule…"});
    QPointer<AddSubmoduleController> submodule = shownSheet<AddSubmoduleController>(controller);
    ASSERT_TRUE(submodule);
    retype(submodule->repositoryUrlTextField, QString::fromStdString("file://" + library.path()));
    expectRefused(submodule, submodule->folderPathTextField,
                  {{"lib", "'lib' is a submodule already"},
                   {"lib/", "'lib' is a submodule already"},
                   {"lib/inner", "The folder 'lib/inner' is inside the submodule 'lib'"},
                   // git's own folder: git cloned there, staged a broken entry, then failed.
                   {".git/x", "No folder on the path can be named '.git'"},
                   {".git", "No folder on the path can be named '.git'"},
                   {"libs/.git", "No folder on the path can be named '.git'"}});
    QTest::keyClick(submodule, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !submodule || !submodule->isVisible(); }));
    EXPECT_EQ(repo.lines({"config", "-f", ".gitmodules", "--get-regexp", "path"}),
              std::vector<std::string>{"submodule.lib.path lib"});
    EXPECT_TRUE(repo.lines({"status", "--porcelain"}).empty());

    TempDir target;
    auto* file = tabOf(controller)->mainWindow()->menuBar()->actions().at(1)->menu();
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(file, QStringLiteral("Clone…")));
    auto* clone = shownSheet<CloneController>(controller);
    ASSERT_TRUE(clone);
    retype(clone->urlField->urlTextField, QString::fromStdString("file://" + library.path()));
    const QString folder = QString::fromStdString(target.file("copy"));
    expectRefused(clone, clone->repositoryPathTextField,
                  {{folder + " ", "A folder name cannot begin or end with a space"},
                   {QString::fromStdString(target.file(" copy")), "A folder name cannot begin or end with a space"}});
    retype(clone->repositoryPathTextField, folder);
    ASSERT_TRUE(waitFor([&] { return clone->submitButton->isEnabled(); }));
    QTest::mouseClick(clone->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(target.file("copy/x.txt")); }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_EQ(QDir(QString::fromStdString(target.path())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"copy"});
}

std::vector<NameFieldWalk> NamesAsGitChecksThemTest::nameFieldWalks(const SidebarChoice& onSidebar)
{
    return {
        {"app/Commands/Branch/CreateBranchWindowController.cpp",
         [](RepositoryController* controller) -> KrelSheetController* {
             clickMenuItem(menuNamed(controller, "repositoryMenu"), QStringLiteral("Create Branch…"));
             return shownSheet<CreateBranchWindowController>(controller);
         },
         fieldOf(&CreateBranchWindowController::branchNameTextField),
         [](const std::string& name) { return std::vector<std::string>{"branch", name}; }, "refs/heads/%"},
        {"app/Commands/Tag/CreateTagController.cpp",
         [](RepositoryController* controller) -> KrelSheetController* {
             clickMenuItem(menuNamed(controller, "repositoryMenu"), QStringLiteral("Create Tag…"));
             return shownSheet<CreateTagController>(controller);
         },
         fieldOf(&CreateTagController::tagNameTextField),
         [](const std::string& name) { return std::vector<std::string>{"tag", name}; }, "refs/tags/%"},
        {"app/Commands/Branch/RenameLocalBranchWindowController.cpp",
         [onSidebar](RepositoryController* controller) -> KrelSheetController* {
             onSidebar(controller, "Branches > topic", "Rename 'topic'…");
             return shownSheet<RenameLocalBranchWindowController>(controller);
         },
         [](KrelSheetController* sheet) -> QLineEdit* {
             // The oracle's branch; the sheet of another is the same sheet, reached the same ways.
             auto* rename = qobject_cast<RenameLocalBranchWindowController*>(sheet);
             return rename && rename->newBranchNameTextField->text() == "topic" ? rename->newBranchNameTextField.data() : nullptr;
         },
         [](const std::string& name) { return std::vector<std::string>{"branch", name, "topic"}; }, "refs/heads/%"},
        {"app/Commands/Branch/TrackRemoteBranchController.cpp",
         [](RepositoryController* controller) -> KrelSheetController* {
             // As a double click on the remote branch in the sidebar.
             const auto& remotes = controller->document()->repositoryData()->references->remoteBranches();
             const auto origin = std::find_if(remotes.begin(), remotes.end(),
                                              [](const auto& remote) { return remote->name() == "origin/main"; });
             if (origin == remotes.end())
                 return nullptr;
             TrackRemoteBranch::execute(CommandSupport::hostOf(controller), *origin);
             return shownSheet<TrackRemoteBranchController>(controller);
         },
         fieldOf(&TrackRemoteBranchController::localBranchNameTextField),
         [](const std::string& name) { return std::vector<std::string>{"branch", name}; }, "refs/heads/%"},
        {"app/Commands/Flow/GitFlowStartController.cpp",
         [](RepositoryController* controller) -> KrelSheetController* {
             clickMenuItem(menuNamed(controller, "gitFlowMenu"), QStringLiteral("Start Feature…"));
             return shownSheet<GitFlowStartController>(controller);
         },
         [](KrelSheetController* sheet) -> QLineEdit* {
             auto* start = qobject_cast<GitFlowStartController*>(sheet);
             // Its settings are read off the GUI thread.
             if (!start || !waitFor([start] { return !start->branchPrefixTextField->text().isEmpty(); }))
                 return nullptr;
             // A release's or hotfix's name also meets the tags: walked by the versions' test.
             return start->branchPrefixTextField->text() == "feature/" ? start->nameTextField.data() : nullptr;
         },
         [](const std::string& name) { return std::vector<std::string>{"branch", "feature/" + name}; },
         "refs/heads/feature/%"},
        {"app/Commands/Remote/EditRemoteController.cpp",
         [onSidebar](RepositoryController* controller) -> KrelSheetController* {
             onSidebar(controller, "Remotes > origin", "Add New Remote…");
             return shownSheet<EditRemoteController>(controller);
         },
         fieldOf(&EditRemoteController::remoteNameTextField),
         [](const std::string& name) { return std::vector<std::string>{"update-ref", "refs/remotes/" + name + "/main", "HEAD"}; },
         "refs/remotes/%"},
    };
}

// The files under app/ outside the git layer that call `call`.
std::set<std::string> appFilesCalling(const std::string& call)
{
    std::set<std::string> files;
    const QString root = QStringLiteral(KREL_SOURCE_DIR "/app");
    QDirIterator it(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QString relative = path.mid(root.size() - 3);
        if (relative.startsWith(QLatin1String("app/Git/")) || !file.open(QIODevice::ReadOnly))
            continue;
        if (file.readAll().contains(call + "("))
            files.insert(relative.toStdString());
    }
    return files;
}

// The names every name field gets, the last one git takes everywhere, and the references they
// meet: a file and a folder of the same name, the file system's limits, git's rules.
const std::string accepted = "rel-\xc3\xbc\xe2\x9c\x93";
std::vector<std::string> clashingNames()
{
    return {"timing-1/x", "a", std::string(300, 'n'), "x/", "a~b", "rel-\xc3\xbc/" + std::string(252, 'u'), accepted};
}

void prepareNameClashes(TestRepo& repo)
{
    repo.commitFile("a.txt", "a\n", "base");
    configureGitFlow(repo);
    for (const char* existing : {"timing-1", "a/b", "topic"})
        repo.branch(existing);
    repo.git({"tag", "timing-1"});
    repo.git({"tag", "a/b"});
    repo.git({"update-ref", "refs/remotes/timing-1/main", "HEAD"});
    repo.git({"update-ref", "refs/remotes/a/b/main", "HEAD"});
    repo.git({"update-ref", "refs/remotes/origin/main", "HEAD"});
    repo.git({"remote", "add", "origin", repo.path()});
}

// Whether git makes the walk's reference of each name, asked in a copy: the repository itself
// stays as the sheet saw it.
std::map<std::string, bool> gitAnswers(TestRepo& repo, const NameFieldWalk& walk, const std::vector<std::string>& names)
{
    std::map<std::string, bool> gitTakes;
    for (const std::string& name : names) {
        const std::string copy = repo.path() + "-oracle";
        std::filesystem::remove_all(copy);
        std::filesystem::copy(repo.path(), copy, std::filesystem::copy_options::recursive);
        auto args = walk.oracle(name);
        args.insert(args.begin(), "git");
        gitTakes[name] = runProgram(args, copy).exitCode == 0;
        std::filesystem::remove_all(copy);
    }
    return gitTakes;
}

} // namespace

// Types each name into `field` and expects it kept, and refused exactly when git refuses it.
void NamesAsGitChecksThemTest::expectGitsAnswers(TestRepo& repo, KrelSheetController* sheet, QLineEdit* field,
                                                 const std::map<std::string, bool>& gitTakes)
{
    ASSERT_TRUE(field);
    if (auto* remote = qobject_cast<EditRemoteController*>(sheet)) {
        // It takes input once the remotes are read.
        ASSERT_TRUE(waitFor([remote] { return remote->isLoaded(); }));
        if (remote->urlField->url().isEmpty())
            retype(remote->urlField->urlTextField, QString::fromStdString(repo.path()));
    }
    for (const auto& [name, takes] : gitTakes) {
        const QString typed = QString::fromUtf8(name.c_str());
        retype(field, typed);
        EXPECT_EQ(field->text(), typed) << name.substr(0, 40);
        const bool refused = !sheet->statusLabel->isHidden() && sheet->statusLabel->text() != QString();
        EXPECT_EQ(refused, !takes) << name.substr(0, 40) << " " << sheet->statusLabel->text().toStdString();
        EXPECT_EQ(sheet->submitButton->isEnabled(), takes) << name.substr(0, 40);
    }
    // The last typed is what a submit takes.
    retype(field, QString::fromUtf8(accepted.c_str()));
}

namespace {

} // namespace

// Every field a new reference's name is typed in, found from the code (every sheet calling the one
// check of new names), gets each name through the window: what was typed stays in the field, it is
// refused exactly when git would not make the reference, and what is taken becomes that reference.
TEST_F(NamesAsGitChecksThemTest, EveryNameFieldKeepsWhatWasTypedAndRefusesWhatGitRefuses)
{
    const std::vector<std::string> names = clashingNames();
    const std::vector<NameFieldWalk> walks = nameFieldWalks(onSidebar());
    // Walked elsewhere in this suite: the folders, and git-flow's own branch names.
    std::set<std::string> walked{"app/Commands/Worktree/AddWorktreeController.cpp", "app/Commands/Clone/CloneController.cpp",
                                 "app/Commands/Submodule/AddSubmoduleController.cpp",
                                 "app/Commands/Flow/GitflowInitController.cpp",
                                 // The check of the branch sheets itself, and of the folders.
                                 "app/Commands/Branch/BranchNameField.cpp", "app/Sheets/OnDisk/NewFolderCheck.cpp",
                                 // Name a branch on the remote, checked against the remote's branches
                                 // as last fetched, not this repository's: walked by
                                 // PushSheetWithMenusTest.
                                 "app/Commands/Remote/Push/AddCustomRefspecController.cpp",
                                 "app/Commands/Remote/Push/PushWindowController.cpp",
                                 "app/Commands/Remote/Push/PushMultipleBranchesWindowController.cpp"};
    for (const NameFieldWalk& walk : walks)
        walked.insert(walk.source);
    std::set<std::string> checking;
    for (const char* call : {"newReferenceNameProblem", "checkNewBranchName", "typedReferencePartProblem", "newFolderProblem",
                             "pushDestinationProblem"})
        checking.merge(appFilesCalling(call));
    for (const std::string& file : checking)
        EXPECT_TRUE(walked.count(file)) << file << " checks names but no walk types into it";
    // A sheet asking git's rules alone bypasses the limits and the clashes.
    EXPECT_EQ(appFilesCalling("isValidReferenceName"), std::set<std::string>{}) ;

    for (const NameFieldWalk& walk : walks) {
        SCOPED_TRACE(walk.source);
        TestRepo repo;
        prepareNameClashes(repo);
        const std::map<std::string, bool> gitTakes = gitAnswers(repo, walk, names);
        ASSERT_TRUE(gitTakes.at(accepted));
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        giveWindowCommands();
        KrelSheetController* sheet = walk.open(controller);
        ASSERT_TRUE(sheet);
        expectGitsAnswers(repo, sheet, walk.field(sheet), gitTakes);
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        if (walk.reference.starts_with("refs/remotes/"))
            ASSERT_TRUE(waitFor([&] { return repo.lines({"remote"}) == std::vector<std::string>{"origin", accepted}; }));
        else
            ASSERT_TRUE(waitFor([&] { return hasReference(repo, referenceOf(walk, accepted)); }));
        EXPECT_TRUE(waitForJobs(controller));
    }
}

// Every field git is handed a new name from is found from the code (every file handing the git
// layer a new branch, tag, remote or git-flow name) and reached every way the user has: each item
// of the menu bar, of the rows' menus and of a commit's menu that opens a sheet, and a double
// click on a remote and its branch. Wherever it is reached, it refuses a name exactly when git does.
TEST_F(NamesAsGitChecksThemTest, EveryWayToANameFieldRefusesWhatGitRefuses)
{
    const std::vector<NameFieldWalk> walks = nameFieldWalks(onSidebar());
    std::set<std::string> walked{
        // Walked in this suite's first test, its fields asked of git's rules alone.
        "app/Commands/Flow/GitflowInitController.cpp",
        // Names git is handed that nobody types: the backup branch's is made of the branch's and
        // the time, the worktree's branch is chosen from those there are, a tag pushed exists.
        "app/InteractiveRebase/RebaseInteractiveController.cpp", "app/Commands/Worktree/AddWorktreeController.cpp",
        "app/Commands/Remote/Push/PushTagController.cpp"};
    for (const NameFieldWalk& walk : walks)
        walked.insert(walk.source);
    for (const char* call : {"git::branches::create", "git::branches::track", "git::branches::rename", "git::tags::create",
                             "git::remotes::add", "git::remotes::rename", "git::remotes::pushRefspec", "git::flow::start",
                             "git::flow::init", "git::worktrees::add"})
        for (const std::string& file : appFilesCalling(call))
            EXPECT_TRUE(walked.count(file)) << file << " hands git a name (" << call << ") but no walk types into it";

    TestRepo repo;
    prepareNameClashes(repo);
    const auto references = repo.lines({"for-each-ref", "--format=%(refname)"});
    std::vector<std::map<std::string, bool>> gitTakes;
    for (const NameFieldWalk& walk : walks)
        gitTakes.push_back(gitAnswers(repo, walk, clashingNames()));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    giveWindowCommands();
    SidebarController* sidebar = loadedSidebar(tabOf(controller));
    ASSERT_TRUE(sidebar);
    MainWindow* window = tabOf(controller)->mainWindow();
    std::vector<QStringList> reached(walks.size());
    // Whatever `open` shows is looked at, the name field of a walk's sheet typed into, then closed.
    const auto tryWay = [&](const QString& way, const std::function<void()>& open) {
        const auto before = ContextMenusTest::shownWindows();
        open();
        const auto shownSheet = [&]() -> KrelSheetController* {
            for (KrelSheetController* sheet : tabOf(controller)->findChildren<KrelSheetController*>())
                if (sheet->isVisible() && std::find(before.begin(), before.end(), sheet) == before.end())
                    return sheet;
            return nullptr;
        };
        waitFor([&] { return shownSheet() || ContextMenusTest::shownWindows().size() > before.size(); }, 3000);
        if (KrelSheetController* sheet = shownSheet()) {
            for (size_t at = 0; at < walks.size(); ++at) {
                if (QLineEdit* field = walks[at].field(sheet)) {
                    SCOPED_TRACE(way.toStdString());
                    expectGitsAnswers(repo, sheet, field, gitTakes[at]);
                    reached[at] << way;
                }
            }
        }
        ContextMenusTest::closeAll(before);
    };
    const auto walkMenu = [&](const QString& where, const std::function<QMenu*()>& openMenu) {
        QMenu* menu = openMenu();
        ASSERT_TRUE(menu) << where.toStdString();
        const std::vector<QStringList> items = ContextMenusTest::choosableItems(menu);
        menu->hide();
        for (const QStringList& path : items)
            // An item that opens a sheet says so; the others run at once.
            if (path.back().endsWith(QChar(0x2026)))
                tryWay(where + " › " + path.join(u" › "), [&] { ContextMenusTest::choose(openMenu(), path); });
    };
    for (const QString row : {"Branches", "Branches > topic", "Tags", "Tags > timing-1", "Remotes", "Remotes > origin",
                              "Remotes > origin > main"})
        walkMenu(row, [&] { return ContextMenusTest::openSidebarMenu(sidebar, {row}); });
    // A double click on a local branch or a tag checks it out.
    for (const QString row : {"Remotes > origin", "Remotes > origin > main"})
        tryWay(row + " › double click", [&] {
            ContextMenusTest::openSidebarMenu(sidebar, {row})->hide();
            SidebarOutlineView* view = sidebar->outlineView();
            const QModelIndex index = view->selectionModel()->selectedRows().value(0);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        });
    walkMenu(QStringLiteral("the commit's row"), [&] {
        return ContextMenusTest::openRevisionMenu(controller, {QString::fromStdString(repo.revParse("HEAD"))});
    });
    for (QAction* top : window->menuBar()->actions())
        if (QMenu* menu = top->menu())
            walkMenu(top->text(), [menu] {
                emit menu->aboutToShow();
                menu->popup(QPoint(0, 0));
                return menu;
            });

    for (size_t at = 0; at < walks.size(); ++at) {
        EXPECT_FALSE(reached[at].isEmpty()) << walks[at].source << ": no way of the user's reaches it";
        std::cout << walks[at].source << ": " << reached[at].join(u"; ").toStdString() << std::endl;
    }
    // Only looked at: nothing was submitted.
    EXPECT_EQ(repo.lines({"for-each-ref", "--format=%(refname)"}), references);
    EXPECT_EQ(repo.lines({"remote"}), std::vector<std::string>{"origin"});
}

} // namespace krel::test

namespace krel::test {

// Every name field, found as above, checks the references as they are on disk: made in a terminal
// while the sheet stayed open, they refuse a name while it is typed exactly when git would, and
// once more at submit, where the sheet stays with what was typed and says why in its own words.
TEST_F(NamesAsGitChecksThemTest, EveryNameFieldChecksTheReferencesOnDiskWhileTypedAndAtSubmit)
{
    for (const NameFieldWalk& walk : nameFieldWalks(onSidebar())) {
        SCOPED_TRACE(walk.source);
        TestRepo repo;
        repo.commitFile("a.txt", "a\n", "base");
        configureGitFlow(repo);
        repo.branch("topic");
        repo.git({"update-ref", "refs/remotes/origin/main", "HEAD"});
        repo.git({"remote", "add", "origin", repo.path()});
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        giveWindowCommands();
        QPointer<KrelSheetController> sheet = walk.open(controller);
        ASSERT_TRUE(sheet);
        QLineEdit* field = walk.field(sheet);
        if (auto* remote = qobject_cast<EditRemoteController*>(sheet.data()))
            retype(remote->urlField->urlTextField, QString::fromStdString(repo.path()));

        repo.git({"update-ref", referenceOf(walk, "a/b"), "HEAD"});
        for (const std::string name : {"a/b/c", "a"}) {
            const std::string copy = repo.path() + "-oracle";
            std::filesystem::remove_all(copy);
            std::filesystem::copy(repo.path(), copy, std::filesystem::copy_options::recursive);
            auto args = walk.oracle(name);
            args.insert(args.begin(), "git");
            const bool gitTakes = runProgram(args, copy).exitCode == 0;
            std::filesystem::remove_all(copy);
            retype(field, QString::fromStdString(name));
            EXPECT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled() == gitTakes; })) << name;
            EXPECT_EQ(sheet->statusLabel->isHidden() || sheet->statusLabel->text().isEmpty(), gitTakes) << name;
        }

        retype(field, "fresh");
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        repo.git({"update-ref", referenceOf(walk, "fresh"), "HEAD"});
        const auto before = repo.lines({"for-each-ref", "--format=%(refname)"});
        const auto remotes = repo.lines({"remote"});
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] {
            return sheet && field->isEnabled() && !sheet->statusLabel->text().isEmpty() && !sheet->submitButton->isEnabled();
        }));
        EXPECT_TRUE(waitForJobs(controller));
        ASSERT_TRUE(sheet && sheet->isVisible());
        EXPECT_EQ(field->text(), "fresh");
        EXPECT_TRUE(waitFor([&] { return !sheet->submitButton->isEnabled(); }));
        EXPECT_EQ(repo.lines({"for-each-ref", "--format=%(refname)"}), before);
        EXPECT_EQ(repo.lines({"remote"}), remotes);
        // The words the sheet uses for the name while it is typed, not git's.
        const QString told = sheet->statusLabel->text();
        retype(field, "fresh");
        EXPECT_TRUE(waitFor([&] { return sheet->statusLabel->text() == told; })) << told.toStdString();
        QTest::keyClick(sheet, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
    }
}

} // namespace krel::test

namespace krel::test {
namespace {

// One sheet a new folder is typed in: its file, how the window opens it, its folder field, what is
// typed for a folder `name` of `base`, and the git command that makes the same folder, the oracle.
struct FolderFieldWalk {
    std::string source;
    std::function<KrelSheetController*(RepositoryController*, const std::string& url)> open;
    std::function<QLineEdit*(KrelSheetController*)> field;
    bool relative; // typed relative to the repository, as a submodule's folder
    std::function<std::vector<std::string>(const std::string& url, const std::string& path)> oracle;
};

} // namespace

// Every sheet a folder is typed in, found from the code (every sheet asking the one folder check),
// refuses a folder while it is typed exactly when git refuses to make it there: blanks at the ends,
// a file, a folder that is not empty, a tracked file or a folder holding a submodule; it takes an
// absolute "-dash". When git fails later all the same, the sheet comes back as typed.
TEST_F(NamesAsGitChecksThemTest, EveryFolderFieldRefusesWhatGitRefusesAndComesBackWhenGitFails)
{
    allowFileTransport();
    TestRepo library;
    library.commitFile("x.txt", "x\n", "lib");
    const std::string url = "file://" + library.path();
    const std::vector<FolderFieldWalk> walks{
        {"app/Commands/Clone/CloneController.cpp",
         [](RepositoryController* controller, const std::string& address) -> KrelSheetController* {
             clickMenuItem(tabOf(controller)->mainWindow()->menuBar()->actions().at(1)->menu(), QStringLiteral("Clone…"));
             auto* sheet = shownSheet<CloneController>(controller);
             if (sheet)
                 retype(sheet->urlField->urlTextField, QString::fromStdString(address));
             return sheet;
         },
         fieldOf(&CloneController::repositoryPathTextField),
         false, [](const std::string& address, const std::string& path) { return std::vector<std::string>{"clone", "-q", address, path}; }},
        {"app/Commands/Worktree/AddWorktreeController.cpp",
         [](RepositoryController* controller, const std::string&) -> KrelSheetController* {
             clickMenuItem(menuNamed(controller, "repositoryMenu"), QStringLiteral("Add Worktree…"));
             auto* sheet = shownSheet<AddWorktreeController>(controller);
             if (sheet)
                 sheet->branchesPopUpButton->setCurrentIndex(sheet->branchesPopUpButton->findText("topic"));
             return sheet;
         },
         fieldOf(&AddWorktreeController::pathTextField),
         false, [](const std::string&, const std::string& path) { return std::vector<std::string>{"worktree", "add", path, "topic"}; }},
        {"app/Commands/Submodule/AddSubmoduleController.cpp",
         [this](RepositoryController* controller, const std::string& address) -> KrelSheetController* {
             ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(loadedSidebar(tabOf(controller)), {"Submodules"}),
                                      {"Add New Submodule…"});
             auto* sheet = shownSheet<AddSubmoduleController>(controller);
             if (sheet)
                 retype(sheet->repositoryUrlTextField, QString::fromStdString(address));
             return sheet;
         },
         fieldOf(&AddSubmoduleController::folderPathTextField),
         true, [](const std::string& address, const std::string& path) {
             // A path stands for itself: git's own check of the index would take "a*" for "a.txt".
             return std::vector<std::string>{"--literal-pathspecs", "submodule", "add", "-q", "--", address, path};
         }},
    };
    std::set<std::string> walked;
    for (const FolderFieldWalk& walk : walks)
        walked.insert(walk.source);
    std::set<std::string> checking = appFilesCalling("NewFolderCheck");
    checking.erase("app/Sheets/OnDisk/NewFolderCheck.cpp");
    EXPECT_EQ(checking, walked);

    for (const FolderFieldWalk& walk : walks) {
        SCOPED_TRACE(walk.source);
        TestRepo repo;
        repo.commitFile("a.txt", "a\n", "base");
        repo.addSubmodule(library.path(), "libs/subA");
        repo.git({"commit", "-q", "-m", "add submodule"});
        repo.branch("topic");
        TempDir outside;
        const std::string base = walk.relative ? repo.path() : outside.path();
        std::filesystem::create_directories(base + "/full");
        writeFile(base + "/full/f.txt", "f\n");
        if (!walk.relative) {
            writeFile(base + "/a.txt", "a\n");
            std::filesystem::create_directories(base + "/libs/subA");
            writeFile(base + "/libs/subA/x.txt", "x\n");
        }
        // Named like a pattern beside what it would match ("a.txt"): only itself.
        std::vector<std::string> names{"full", "a.txt", "a*", "libs", "[a].txt", ":(glob)a.txt", "fresh"};
        // Kept from git: a stored submodule path starting with "-" reads as an option to later commands.
        if (!walk.relative)
            names.push_back("-dash");
        const auto typedFor = [&](const std::string& name) {
            return QString::fromStdString(walk.relative ? name : base + "/" + name);
        };
        std::map<std::string, bool> gitTakes;
        for (const std::string& name : names) {
            const std::string copy = repo.path() + "-oracle";
            std::filesystem::remove_all(copy);
            std::filesystem::copy(repo.path(), copy, std::filesystem::copy_options::recursive);
            const std::string path = walk.relative ? name : base + "/" + name;
            const bool existed = std::filesystem::exists(path);
            auto args = walk.oracle(url, path);
            args.insert(args.begin(), "git");
            gitTakes[name] = runProgram(args, copy).exitCode == 0;
            if (!existed && !walk.relative)
                std::filesystem::remove_all(path);
            std::filesystem::remove_all(copy);
        }
        ASSERT_TRUE(gitTakes["fresh"]);
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        giveWindowCommands();
        QPointer<KrelSheetController> sheet = walk.open(controller, url);
        ASSERT_TRUE(sheet);
        QLineEdit* field = walk.field(sheet);
        const auto told = [&] { return !sheet->statusLabel->isHidden() && !sheet->statusLabel->text().isEmpty(); };
        for (const std::string& name : names) {
            retype(field, typedFor(name));
            // The disk is looked at off the GUI thread: the answer comes a moment later.
            EXPECT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled() == gitTakes[name] && told() != gitTakes[name]; }))
                << name << " " << sheet->statusLabel->text().toStdString();
            EXPECT_EQ(field->text(), typedFor(name));
        }
        // Blanks at either end are almost always typed by mistake, whatever git would make of them.
        for (const std::string name : {"fresh ", " fresh"}) {
            retype(field, typedFor(name));
            EXPECT_TRUE(waitFor([&] { return !sheet->statusLabel->isHidden(); })) << name;
            EXPECT_EQ(sheet->statusLabel->text(), "A folder name cannot begin or end with a space") << name;
            EXPECT_FALSE(sheet->submitButton->isEnabled());
        }
        if (auto* worktree = qobject_cast<AddWorktreeController*>(sheet.data())) {
            // Typed relative, a worktree lands beside the repository, and the sheet says so; a
            // leading ":" is part of the name.
            const QString parent = QFileInfo(QDir::cleanPath(QString::fromStdString(repo.path()))).path();
            for (const QString beside : {"beside", ":beside"}) {
                retype(field, beside);
                EXPECT_EQ(worktree->finalPathHintTextField->text(), "Creates " + parent + "/" + beside);
            }
        }
        if (qobject_cast<CloneController*>(sheet.data())) {
            // A clone's folder is a full path: ":x" is not one.
            retype(field, ":" + typedFor("fresh"));
            EXPECT_TRUE(waitFor([&] { return told(); }));
            EXPECT_EQ(sheet->statusLabel->text(), "The folder must be a full path.");
            // A clone that fails comes back as typed once its error is read, as before.
            QTest::keyClick(sheet, Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
            continue;
        }
        // Filled after it was looked at: git refuses, and the sheet takes its input again.
        retype(field, typedFor("late"));
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        std::filesystem::create_directories((base + "/late").c_str());
        writeFile(base + "/late/l.txt", "l\n");
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sheet || (field->isEnabled() && !sheet->statusLabel->text().isEmpty()); }));
        EXPECT_TRUE(waitForJobs(controller));
        ASSERT_TRUE(sheet && sheet->isVisible());
        EXPECT_EQ(field->text(), typedFor("late"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
        if (walk.relative) {
            // Made where it was typed: git's own look at the index takes the folder as it is too.
            EXPECT_TRUE(waitForJobs(controller));
            sheet = walk.open(controller, url);
            ASSERT_TRUE(sheet);
            retype(walk.field(sheet), "a*");
            ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
            QTest::keyClick(walk.field(sheet), Qt::Key_Return);
            ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
            EXPECT_EQ(repo.lines({"config", "-f", ".gitmodules", "submodule.a*.path"}), std::vector<std::string>{"a*"});
        }
    }
    unsetenv("GIT_CONFIG_COUNT");
}

} // namespace krel::test

namespace krel::test {

// A remote renamed to a name whose remote branches would go inside another remote's branch is
// refused while typed: git renamed the configuration, left the branches and then knew no such
// remote. Its own branches move with it, so "http" may become "http/main".
TEST_F(NamesAsGitChecksThemTest, RenamingARemoteIsCheckedAgainstTheRemoteBranchesItWouldMake)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    for (const char* remote : {"http", "other"}) {
        repo.git({"remote", "add", remote, repo.path()});
        repo.git({"update-ref", std::string("refs/remotes/") + remote + "/main", "HEAD"});
    }
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    giveWindowCommands();
    for (const auto& [renamed, refused] : std::vector<std::pair<QString, QString>>{
             {"other", "Its remote branches cannot go inside 'http/main', which exists"}, {"http", QString()}}) {
        SCOPED_TRACE(renamed.toStdString());
        onSidebar()(controller, "Remotes > " + renamed, "Edit " + renamed + "…");
        QPointer<EditRemoteController> sheet = shownSheet<EditRemoteController>(controller);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->remoteNameTextField->text() == renamed; }));
        retype(sheet->remoteNameTextField, "http/main");
        if (!refused.isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return sheet->statusLabel->text() == refused && !sheet->statusLabel->isHidden(); }))
                << sheet->statusLabel->text().toStdString();
            EXPECT_FALSE(sheet->submitButton->isEnabled());
            QTest::keyClick(sheet, Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
        EXPECT_TRUE(waitForJobs(controller));
    }
    EXPECT_EQ(repo.lines({"remote"}), (std::vector<std::string>{"http/main", "other"}));
    EXPECT_EQ(repo.lines({"for-each-ref", "--format=%(refname)", "refs/remotes/"}),
              (std::vector<std::string>{"refs/remotes/http/main/main", "refs/remotes/other/main"}));
}

} // namespace krel::test

namespace krel::test {

// git-flow refuses to start a release or hotfix whose version is tagged already, the tag carrying
// the version prefix; the sheet refuses it while typed, and takes a version not yet tagged.
TEST_F(NamesAsGitChecksThemTest, GitFlowStartRefusesAVersionTaggedAlready)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    configureGitFlow(repo, "v");
    repo.git({"tag", "v1.0"});
    repo.git({"tag", "v2.0/rc"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    giveWindowCommands();
    for (const QString kind : {"Release", "Hotfix"}) {
        SCOPED_TRACE(kind.toStdString());
        ASSERT_NO_FATAL_FAILURE(clickMenuItem(menuNamed(controller, "gitFlowMenu"), "Start " + kind + "…"));
        QPointer<GitFlowStartController> sheet = shownSheet<GitFlowStartController>(controller);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return !sheet->branchPrefixTextField->text().isEmpty(); }));
        sheet->startPointPopUpButton->setCurrentIndex(0);
        for (const auto& [version, refused] : std::vector<std::pair<QString, QString>>{
                 {"1.0", "Tag 'v1.0' already exists"}, {"2.0", "Tag 'v2.0' already exists"}, {"1.1", QString()}}) {
            retype(sheet->nameTextField, version);
            EXPECT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled() == refused.isEmpty(); })) << version.toStdString();
            EXPECT_EQ(sheet->statusLabel->isHidden() ? QString() : sheet->statusLabel->text(), refused);
        }
        QTest::keyClick(sheet, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
    }
}

} // namespace krel::test
