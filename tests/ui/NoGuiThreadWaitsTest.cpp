// The check every interface case runs under: a child run on the GUI thread fails the case and
// names the command, unless the test marked the wait as its own.

#include "Git/Commands/GitVersion.h"
#include "support/TestWaitsHere.h"
#include "ui/UiApplication.h"

#include <QThread>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

TEST(NoGuiThreadWaits, AChildOnTheGuiThreadFailsTheCaseNamingIt)
{
    uiApplication();
    ASSERT_EQ(QThread::currentThread(), qApp->thread());
    EXPECT_NONFATAL_FAILURE(git::version::read(krel::GitInstance::system()),
                            "The GUI thread waited for a child: /usr/bin/git version");
}

TEST(NoGuiThreadWaits, TheTestsOwnWaitAndWorkersAreLeftOut)
{
    uiApplication();
    EXPECT_TRUE(testWaitsFor([] { return git::version::read(krel::GitInstance::system()); }).ok());
    QThread* worker =
        QThread::create([] { EXPECT_TRUE(git::version::read(krel::GitInstance::system()).ok()); });
    worker->start();
    EXPECT_TRUE(waitFor([&] { return worker->isFinished(); }));
    delete worker;
}
