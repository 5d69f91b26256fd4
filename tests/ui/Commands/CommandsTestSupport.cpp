#include "CommandsTestSupport.h"

#include "Jobs/JobQueue.h"
#include "Sheets/ErrorWindowController.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

namespace krel::test {

EndingSheet::EndingSheet(KrelSheetResult outcome, QVariantMap properties) : outcome_(std::move(outcome))
{
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        setProperty(it.key().toUtf8().constData(), it.value());
}

void EndingSheet::showEvent(QShowEvent* event)
{
    KrelSheetController::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        result = outcome_;
        endSheet();
    });
}

void CommandsTest::TearDown()
{
    onSheetMade = {};
    CommandSheets::trackRemoteBranch = {};
    CommandSheets::checkoutBranch = {};
    CommandSheets::checkoutAndSync = {};
    CommandSheets::push = {};
    CommandSheets::pull = {};
    CommandSheets::fetch = {};
    CommandSheets::createBranch = {};
    CommandSheets::createTag = {};
    CommandSheets::removeLocalBranch = {};
    CommandSheets::removeRemoteBranch = {};
    CommandSheets::removeTag = {};
    CommandSheets::renameStash = {};
    CommandSheets::merge = {};
    CommandSheets::addWorktree = {};
    CommandSheets::removeWorktree = {};
    CommandSheets::applyPatch = {};
    CommandSheets::saveAsPatch = {};
    CommandSheets::addSubmodule = {};
    CommandSheets::addGitIgnorePattern = {};
    CommandSheets::sideBySideMerge = {};
    TabTest::TearDown();
}

void CommandsTest::recordSheets(KrelSheetResult outcome, QVariantMap properties)
{
    const auto make = [this, outcome, properties](const char* name) {
        openedSheets << QString::fromLatin1(name);
        auto* sheet = new EndingSheet(outcome, properties);
        if (onSheetMade)
            onSheetMade(sheet);
        return sheet;
    };
    CommandSheets::trackRemoteBranch = [make](const TrackRemoteBranchSheetInput&) { return make("track"); };
    CommandSheets::checkoutBranch = [this, make](const CheckoutBranchSheetInput& input) {
        checkoutInput = input;
        return make("checkout");
    };
    CommandSheets::checkoutAndSync = [make](const CheckoutAndSyncSheetInput&) { return make("checkoutAndSync"); };
    CommandSheets::push = [make](const PushSheetInput&) { return make("push"); };
    CommandSheets::pull = [make](const PullSheetInput&) { return make("pull"); };
    CommandSheets::fetch = [make](const FetchSheetInput&) { return make("fetch"); };
    CommandSheets::createBranch = [make](const CreateBranchSheetInput&) { return make("createBranch"); };
    CommandSheets::createTag = [make](const CreateTagSheetInput&) { return make("createTag"); };
    CommandSheets::removeLocalBranch = [make](const RemoveLocalBranchSheetInput&) { return make("removeLocalBranch"); };
    CommandSheets::removeRemoteBranch = [make](const RemoveRemoteBranchSheetInput&) { return make("removeRemoteBranch"); };
    CommandSheets::removeTag = [make](const RemoveTagSheetInput&) { return make("removeTag"); };
    CommandSheets::renameStash = [make](const RenameStashSheetInput&) { return make("renameStash"); };
    CommandSheets::merge = [make](const MergeSheetInput&) { return make("merge"); };
    CommandSheets::addWorktree = [make](const AddWorktreeSheetInput&) { return make("addWorktree"); };
    CommandSheets::removeWorktree = [make](const RemoveWorktreeSheetInput&) { return make("removeWorktree"); };
    CommandSheets::applyPatch = [make](const ApplyPatchSheetInput&) { return make("applyPatch"); };
    CommandSheets::saveAsPatch = [make](const SaveAsPatchSheetInput&) { return make("saveAsPatch"); };
    CommandSheets::addSubmodule = [make](const AddSubmoduleSheetInput&) { return make("addSubmodule"); };
    CommandSheets::addGitIgnorePattern = [make](const AddGitIgnorePatternSheetInput&) { return make("addGitIgnorePattern"); };
    CommandSheets::sideBySideMerge = [make](const SideBySideMergeSheetInput&) { return make("sideBySideMerge"); };
}

TestRepo CommandsTest::cloneWithOrigin(Remote& remote, TempDir& folder)
{
    TestRepo seed;
    seed.commitFile("a.txt", "one\n", "first");
    seed.git({"branch", "-M", "main"});
    seed.git({"push", "-q", remote.bare.path(), "main"});
    remote.clonePath = folder.file("clone");
    runProgram({"git", "clone", "-q", "-b", "main", remote.bare.path(), remote.clonePath}, folder.path());
    return TestRepo::at(remote.clonePath);
}

bool CommandsTest::waitForJobs(RepositoryController* controller)
{
    if (!waitFor([controller] { return controller->jobQueue()->runningJobCount() == 0; }))
        return false;
    // A job posts its completion before it leaves the queue; run it, since it is what starts the refresh.
    QCoreApplication::sendPostedEvents();
    return waitForRefresh(controller);
}

bool CommandsTest::chooseInAlert(RepositoryController* controller, const QString& alertName, const QString& button)
{
    QMessageBox* alert = nullptr;
    if (!waitFor([&] { return (alert = tabOf(controller)->findChild<QMessageBox*>(alertName)) != nullptr; }))
        return false;
    // Answered alerts linger until deleted; a later one of the same name must be found anew.
    alert->setObjectName(QString());
    for (QAbstractButton* candidate : alert->buttons()) {
        if (candidate->text() == button) {
            candidate->click();
            return true;
        }
    }
    return false;
}

QString CommandsTest::alertButtonTitle(RepositoryController* controller, const QString& name)
{
    auto* alert = tabOf(controller)->findChild<QMessageBox*>(name);
    return alert && !alert->buttons().isEmpty() ? alert->buttons().front()->text() : QString();
}

int CommandsTest::errorSheetCount(RepositoryController* controller)
{
    return int(tabOf(controller)->findChildren<ErrorWindowController*>().size());
}

QString CommandsTest::lastErrorText(RepositoryController* controller)
{
    const auto sheets = tabOf(controller)->findChildren<ErrorWindowController*>();
    return sheets.isEmpty() ? QString() : sheets.last()->error().description();
}

std::string CommandsTest::trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace krel::test
