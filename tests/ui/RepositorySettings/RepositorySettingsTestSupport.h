/*
 * Sets up a repository and a visible window for the settings sheet tests, and opens and ends the
 * sheet on it. open() must come before close(), which waits on the spy that open() creates.
 */
#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "RepositorySettings/RepositorySettingsController.h"
#include "support/TestRepo.h"
#include "ui/TypedText.h"
#include "ui/UiApplication.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace krel::test {

// A repository with one commit and a window the settings sheet opens on.
class RepositorySettingsSheetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiApplication();
        repo.commit("first", {{"a.txt", "a\n"}});
        module = krel::GitModule::locate(QString::fromStdString(repo.path()));
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        host->show();
    }

    // The sheet on the window once its reads have arrived.
    RepositorySettingsController* open()
    {
        auto* sheet = new RepositorySettingsController(module, std::make_shared<krel::RepositoryData>());
        // A new spy for each sheet starts at zero, which lets close() expect exactly one end even
        // after an earlier sheet.
        ended = std::make_unique<QSignalSpy>(sheet, &KrelSheetController::sheetEnded);
        sheet->showSheet(host.get());
        EXPECT_TRUE(waitFor([&] { return sheet->isLoaded(); }));
        return sheet;
    }

    void close(RepositorySettingsController* sheet, bool submit)
    {
        (submit ? sheet->submitButton : sheet->cancelButton)->click();
        ASSERT_TRUE(waitFor([&] { return ended->count() == 1; }));
    }

    // Members are destroyed in reverse order, so the spy and the window go before the module and
    // the repository.
    TestRepo repo;
    krel::GitModulePtr module;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<QSignalSpy> ended;
};

} // namespace krel::test
