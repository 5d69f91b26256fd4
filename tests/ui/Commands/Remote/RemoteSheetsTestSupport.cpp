/*
 * Drives sheets and menus of real tabs by clicks and triggered actions, then polls with waitFor
 * until the outcome shows. A wait that times out is recorded as a failure, yet the helper still
 * returns, so the calling test goes on. The git readers ask the repository itself and so report
 * what was stored, not what the window displays.
 */
#include "RemoteSheetsTestSupport.h"

#include "Window/MainWindow.h"

#include <QAction>

#include <QLabel>
#include <QPushButton>

namespace krel::test {

MainWindow* RemoteSheetsTest::fetchBeside(RepositoryController* fetching, RepositoryController* other)
{
    MainWindow* window = fetching && other ? tabOf(fetching)->mainWindow() : nullptr;
    if (!window || tabOf(other)->mainWindow() != window)
        return nullptr;
    window->selectWindow(tabOf(fetching));
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    auto* fetch = window->findChild<QAction*>(QStringLiteral("showFetchSheetAlternate"));
    if (!fetch || !fetch->isEnabled())
        return nullptr;
    fetch->trigger();
    return window;
}

KrelSheetResult RemoteSheetsTest::submitSheet(KrelSheetController* sheet)
{
    // Shared with the slot, which stays connected while the sheet lives and could still write
    // after a wait here has timed out.
    auto outcome = std::make_shared<std::optional<KrelSheetResult>>();
    QObject::connect(sheet, &KrelSheetController::sheetEnded,
                     [outcome](KrelSheetController* ended) { *outcome = ended->result; });
    // Some sheets enable it once their data has arrived.
    EXPECT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return outcome->has_value(); }));
    return outcome->value_or(KrelSheetResult::cancel());
}

QString RemoteSheetsTest::submitRefused(KrelSheetController* sheet)
{
    EXPECT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] {
        return !sheet->longOperationInProgress && sheet->cancelButton->isEnabled() && !sheet->statusLabel->isHidden();
    }));
    EXPECT_TRUE(sheet->isVisible());
    return sheet->statusLabel->text();
}

std::shared_ptr<Job> RemoteSheetsTest::jobNamed(RepositoryController* controller, const QString& name)
{
    const auto jobs = controller->document()->jobQueue()->jobLogItems([&name](const Job& job) { return job.name() == name; });
    return jobs.empty() ? nullptr : jobs.front();
}

std::vector<std::string> RemoteSheetsTest::refsUnder(TestRepo& repo, const std::string& prefix, const std::string& from)
{
    std::vector<std::string> lines;
    for (std::string line : repo.lines({"for-each-ref", "--format=%(objectname) %(refname)", prefix})) {
        // With prefix "refs/remotes/origin" and from "refs/heads", "<sha>
        // refs/remotes/origin/main" becomes "<sha> refs/heads/main".
        if (!from.empty())
            line.replace(line.find(prefix), prefix.size(), from);
        // A clone's origin/HEAD is a symbolic reference without a counterpart among the remote's
        // branches, so it would spoil the comparison.
        if (line.find("/HEAD") == std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

std::string RemoteSheetsTest::configValue(TestRepo& repo, const std::string& key)
{
    const RunResult read = repo.tryGit({"config", "--get", key});
    // For an unset key git prints nothing, so the result is empty.
    return trimmed(read.out);
}

} // namespace krel::test
