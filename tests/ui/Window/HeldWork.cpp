#include "HeldWork.h"

#include "ui/GivenServices.h"

#include "CommitView/CommitController.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "Window/KrelWindowController.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace krel::test {

void holdNextCommit(TestRepo& repo, const std::string& release)
{
    repo.write(".git/hooks/pre-commit", "#!/bin/sh\nwhile [ ! -e '" + release + "' ]; do sleep 0.1; done\n");
    QFile::setPermissions(QString::fromStdString(repo.file(".git/hooks/pre-commit")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    repo.write("a.txt", "two\n");
    repo.git({"add", "a.txt"});
}

std::shared_ptr<Job> startHeldCommit(KrelWindowController* tab, const QString& message, CommitBy how)
{
    RepositoryController* controller = tab->repositoryController();
    controller->showCommitView(false);
    auto* view = qobject_cast<CommitController*>(controller->commitView());
    if (!view)
        return nullptr;
    QTest::mouseClick(view->messageTextView()->viewport(), Qt::LeftButton);
    QTest::keyClicks(view->messageTextView(), message);
    if (!waitFor([&] { return view->commitButton()->isEnabled(); }))
        return nullptr;
    if (how == CommitBy::ctrlReturn) {
        // The keys stay in the message: its key works in the active window.
        if (!QTest::qWaitForWindowActive(view->window()))
            return nullptr;
        QTest::keyClick(view->messageTextView(), Qt::Key_Return, Qt::ControlModifier);
    } else {
        QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    }
    std::shared_ptr<Job> commit;
    waitFor([&] {
        const auto running = tab->jobQueue()->jobLogItems(
            [](const Job& job) { return job.name() == QStringLiteral("Commit") && job.status() == Job::Status::running; });
        commit = running.empty() ? nullptr : running.front();
        return commit != nullptr;
    });
    return commit;
}

QMessageBox* shownLeavingQuestion()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget);
            box && box->objectName() == QStringLiteral("closeRunningTabAlert") && box->isVisible())
            return box;
    return nullptr;
}

void letGo(const std::string& mark)
{
    QFile(QString::fromStdString(mark)).open(QIODevice::WriteOnly);
}

void WaysOutTest::SetUp()
{
    WindowTest::SetUp();
    giveTabsCommitView();
    giveWindowCommands();
    QFile::remove(sessionFile());
    saved_ = manager().session;
    RepositoryList::shared().setSourceDirs({});
}

void WaysOutTest::TearDown()
{
    QFile::remove(sessionFile());
    WindowTest::TearDown();
    manager().session = saved_;
}

QString WaysOutTest::sessionFile()
{
    return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("com.Vastrimond.Krel/session.json"));
}

void WaysOutTest::startInWorkspaces(const QStringList& names)
{
    Session session = saved_;
    session.workspaces.clear();
    for (const QString& name : names)
        session.workspaces.append(Workspace{name, {}, -1});
    session.activeWorkspaceIndex = 1;
    manager().session = session;
}

} // namespace krel::test
