// A damaged accounts file met in the accounts window. The process keeps its accounts in a folder
// of its own: suites that run beside it share the run's.

#include "Accounts/AccountsWindowController.h"
#include "Accounts/AddServiceWindowController.h"
#include "Accounts/List/AccountManager.h"
#include "Window/MainWindow.h"
#include "WindowCommands/WindowCommands.h"
#include "platform/FileManagerExtensions.h"
#include "ui/Window/WindowTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

namespace krel::test {
namespace {

class DamagedAccountsFileTest : public WindowTest {
public:
    static void SetUpTestSuite()
    {
        data_.emplace();
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_->path()));
    }
    static void TearDownTestSuite() { data_.reset(); }

private:
    static inline std::optional<QTemporaryDir> data_;
};

const QByteArray damaged = "[{\"serviceType\": broken";

// Where the user looks for the accounts the damage is named, and the file is kept aside.
TEST_F(DamagedAccountsFileTest, TheAccountsWindowNamesTheDamageAndTheFileIsKeptAside)
{
    const QString path = *FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::Accounts);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    AccountManager::shared().reload();
    installWindowCommands();
    KrelWindowController* tab = manager().openNewWindow();
    QMenu* application = tab->mainWindow()->menuBar()->actions().front()->menu();
    for (QAction* item : application->actions())
        if (item->text() == "Accounts…")
            item->trigger();
    AccountsWindowController* window = nullptr;
    ASSERT_TRUE(waitFor([&] { return (window = tab->findChild<AccountsWindowController*>()) && window->isVisible(); }));
    const QString text = window->statusLabel->text();
    EXPECT_TRUE(window->statusLabel->isVisible());
    EXPECT_TRUE(text.contains("is damaged")) << text.toStdString();
    // The user reads it first: no add sheet comes over it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->findChild<AddServiceWindowController*>());
    const QStringList aside = QFileInfo(path).dir().entryList({"accounts.json.corrupt-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(text.contains(aside.front())) << text.toStdString();
    QFile kept(QFileInfo(path).dir().filePath(aside.front()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    window->cancelSheet();
    AccountManager::shared().reload();
}

} // namespace
} // namespace krel::test
