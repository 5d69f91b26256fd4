/*
 * Drives branch sheets the way a user does, over real repositories. SetUp opens a window whose tab
 * hosts the sheets; a test builds references and inputs from a TestRepo, constructs a sheet from
 * them, and passes it to submit or submitRefused, which show it on that tab, click Submit and
 * wait. References are read when the helper runs, so a repository has to be in its final state
 * before they are taken.
 */
#include "BranchSheetTestSupport.h"
#include "ui/Sheets/ConfirmingAnswer.h"

#include "Git/Commands/References/ReadReferences.h"
#include "Git/Repository/GitConfig.h"
#include "Jobs/JobQueue.h"
#include "support/TestWaitsHere.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace krel::test {

void BranchSheetTest::SetUp()
{
    WindowTest::SetUp();
    tab = manager().openNewWindow();
}

GitModulePtr BranchSheetTest::moduleOf(TestRepo& repo) { return GitModule::locate(qs(repo.path())); }

RepositoryReferences BranchSheetTest::referencesOf(const GitModule& module)
{
    const auto config = testWaitsFor([&] { return GitConfig::read(QDir(module.mainGitDirectory()).filePath(QStringLiteral("config"))); });
    EXPECT_TRUE(config.ok());
    const auto storage = testWaitsFor([&] { return git::references::storage(module, *config.value()); });
    EXPECT_TRUE(storage.ok());
    const auto settings = const_cast<GitModule&>(module).settings().values();
    return RepositoryReferences(storage.value(), settings.pinnedReferences, settings.hiddenReferences,
                                settings.filterReferences, false);
}

LocalChangesSheet::Inputs BranchSheetTest::inputsOf(TestRepo& repo, bool dirty)
{
    const GitModulePtr module = moduleOf(repo);
    return {module, {}, dirty, referencesOf(*module)};
}

std::shared_ptr<const LocalBranch> BranchSheetTest::localBranchOf(const RepositoryReferences& references,
                                                                  const QString& name)
{
    for (const auto& branch : references.localBranches())
        if (branch->name() == name)
            return branch;
    // ADD_FAILURE marks the test failed but does not stop it, so the caller goes on with a null
    // pointer.
    ADD_FAILURE() << "no local branch " << name.toStdString();
    return nullptr;
}

std::shared_ptr<const RemoteBranch> BranchSheetTest::remoteBranchOf(const RepositoryReferences& references,
                                                                    const QString& name)
{
    for (const auto& branch : references.remoteBranches())
        if (branch->name() == name)
            return branch;
    ADD_FAILURE() << "no remote branch " << name.toStdString();
    return nullptr;
}

std::vector<std::shared_ptr<const Remote>> BranchSheetTest::remotesOf(TestRepo& repo)
{
    std::vector<std::shared_ptr<const Remote>> remotes;
    // git prints a fetch line and a push line for a remote, so keeping the fetch line gives one
    // entry per remote. From "origin", a tab and "path (fetch)", the split puts the name in
    // fields[0], and section cuts fields[1] at the first space to leave "path".
    for (const std::string& line : repo.lines({"remote", "-v"})) {
        const auto fields = qs(line).split(u'\t');
        if (fields.size() == 2 && fields[1].endsWith("(fetch)"))
            remotes.push_back(std::make_shared<const Remote>(fields[0], RepositoryUrl(fields[1].section(u' ', 0, 0)),
                                                             false, std::nullopt));
    }
    return remotes;
}

std::optional<KrelSheetResult> BranchSheetTest::submit(KrelSheetController* sheet, const std::function<void()>& fill,
                                                       Qt::KeyboardModifiers modifiers, int timeoutMs)
{
    // Shared with the connection, which may outlive this call when the sheet ends late.
    const auto outcome = std::make_shared<std::optional<KrelSheetResult>>();
    // Connected before the sheet is shown, so that an early end is recorded too.
    QObject::connect(sheet, &KrelSheetController::sheetEnded,
                     [outcome](KrelSheetController* ended) { *outcome = ended->result; });
    sheet->showSheet(tab);
    if (fill)
        fill();
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton, modifiers);
    // A timeout fails the expectation but does not leave the function; the caller then gets an
    // empty optional and has to check it before reading the result.
    EXPECT_TRUE(confirmingWhileWaiting(sheet, QStringLiteral("lossConfirmation"), [&] { return outcome->has_value(); },
                                       timeoutMs));
    return *outcome;
}

std::optional<QString> BranchSheetTest::submitRefused(KrelSheetController* sheet, const std::function<void()>& fill,
                                                     Qt::KeyboardModifiers modifiers)
{
    // The sheet may be deleted once it closes, so the conditions below go through a guarded
    // pointer, which becomes null instead of dangling.
    const QPointer<KrelSheetController> shown(sheet);
    const auto refused = [&] {
        return shown && !shown->longOperationInProgress && shown->submitButton->isEnabled() &&
               !shown->statusLabel->isHidden();
    };
    sheet->showSheet(tab);
    if (fill)
        fill();
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton, modifiers);
    // Waits for either ending: the sheet gone or hidden, or taking input again with a reason
    // shown. Waiting for the refusal alone would use up the full 60 seconds whenever the sheet
    // ends instead.
    EXPECT_TRUE(confirmingWhileWaiting(sheet, QStringLiteral("lossConfirmation"),
                                       [&] { return !shown || !shown->isVisible() || refused(); }, 60000));
    if (!refused())
        return std::nullopt;
    // Copied before Cancel is clicked, since the label may go away with the sheet.
    const QString reason = shown->statusLabel->text();
    QTest::mouseClick(shown->cancelButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    return reason;
}

bool BranchSheetTest::problemReadsWhole(const KrelSheetController& sheet, const QWidget& field)
{
    const QLabel* label = sheet.statusLabel;
    // The word sets a minimum width for the label; the height check below then catches wrapped
    // text that is cut off at the bottom.
    const int longestWord = label->fontMetrics().horizontalAdvance(QStringLiteral("already"));
    return label->isVisible() && label->width() >= longestWord &&
           label->height() >= label->heightForWidth(label->width()) &&
           field.height() >= field.minimumSizeHint().height();
}

std::shared_ptr<Job> BranchSheetTest::loggedJob(const QString& name) const
{
    // One test may log the same job name several times on this tab, so front() relies on the log
    // listing the newest job first.
    const auto jobs = tab->jobQueue()->jobLogItems([&name](const Job& job) { return job.name() == name; });
    return jobs.empty() ? nullptr : jobs.front();
}

} // namespace krel::test
