#include "Window/AppDelegate.h"

#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/Session.h"
#include "Appearance/Theme.h"
#include "Window/WindowManager.h"
#include "platform/Consts.h"
#include "platform/Log.h"
#include "platform/LogSetup.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRandomGenerator>
#include <QStyle>

namespace krel {

namespace {

AppDelegate* runningDelegate = nullptr;

QString gitInstanceText(const GitInstanceType& instance)
{
    switch (instance.kind) {
    case GitInstanceType::Kind::Local:
        return QStringLiteral("internal");
    case GitInstanceType::Kind::System:
        return QStringLiteral("system");
    case GitInstanceType::Kind::Brew:
        return QStringLiteral("brew");
    case GitInstanceType::Kind::Custom:
        return instance.customPath;
    }
    return {};
}

// Twenty-one frames for the start banner; the values always go in the same places.
QString bannerPicture(int index)
{
    static const char* const borders[21] = {"=", "-", "*", "#", "~", "+", ":", ".", "o", "x", "%",
                                            "<>", "/\\", "-=", "*.", "~-", "#=", "+-", "o-", ":.", "=-="};
    const QString border = QString::fromLatin1(borders[index]).repeated(60).left(60);
    return QStringLiteral("\n") + border + QStringLiteral("\n   Krel %1\n   Git: %2\n   Update Channel: %3\n\n   %4\n") +
           border;
}

} // namespace

AppDelegate::AppDelegate(UserDefaults& userDefaults) : userDefaults_(userDefaults)
{
    if (!runningDelegate)
        runningDelegate = this;
    recentRepositories_ = [](int) { return QList<RecentRepository>(); };
}

AppDelegate::~AppDelegate()
{
    if (runningDelegate == this)
        runningDelegate = nullptr;
}

AppDelegate& AppDelegate::instance()
{
    return *runningDelegate;
}

void AppDelegate::applicationWillFinishLaunching()
{
    userDefaults_.setValue(QStringLiteral("NSQuitAlwaysKeepsWindows"), true);
    userDefaults_.registerApplicationDefaults();
    if (!userDefaults_.boolValue(QStringLiteral("migratedToKrel2_15"))) {
        const bool dark = userDefaults_.intValue(QStringLiteral("appearance")) == 1;
        userDefaults_.setValue(QStringLiteral("theme"), dark ? QStringLiteral("dark") : QStringLiteral("system"));
        userDefaults_.setValue(QStringLiteral("fetchAllTags"),
                               userDefaults_.boolValue(QStringLiteral("fetchSheetFetchAllTags")));
        userDefaults_.setValue(QStringLiteral("migratedToKrel2_15"), true);
    }
    if (!userDefaults_.boolValue(QStringLiteral("migratedToKrel2_41"))) {
        userDefaults_.setValue(QStringLiteral("maxCommitCount"),
                               std::max(userDefaults_.intValue(QStringLiteral("maxCommitCount")), 100000));
        userDefaults_.setValue(QStringLiteral("migratedToKrel2_41"), true);
    }
}

QString AppDelegate::welcome(UserDefaults& userDefaults)
{
    const QString channel =
        userDefaults.intValue(QStringLiteral("applicationUpdateChannel")) == 1 ? QStringLiteral("stable")
                                                                               : QStringLiteral("develop");
    const int picture = int(QRandomGenerator::global()->bounded(21));
    return bannerPicture(picture).arg(QCoreApplication::applicationVersion(), gitInstanceText(userDefaults.gitInstance()),
                                      channel, Consts::websiteUrl().toString());
}

void AppDelegate::applicationDidFinishLaunching(const QStringList& arguments)
{
    configureLogging(Logger::instance());
    applyAppearance(userDefaults_.stringValue(QStringLiteral("theme")));
    logInfo(welcome(userDefaults_));
    if (arguments.size() >= 2) {
        logInfo(QStringLiteral("Command line arguments: '") + arguments.join(QStringLiteral(", ")) + u'\'');
        // The launcher's requests are carried out once the command-line launcher lands.
    }
    auto openFirstWindow = [] {
        if (WindowManager::shared().managedWindows().empty())
            WindowManager::shared().openNewWindow();
    };
    if (const auto session = Session::read()) {
        WindowManager::shared().restoreSession(*session, std::nullopt, std::nullopt,
                                               [openFirstWindow](bool restored) {
                                                   if (!restored)
                                                       openFirstWindow();
                                               });
        return;
    }
    openFirstWindow();
}

void AppDelegate::applyAppearance(const std::optional<QString>& theme)
{
    if (theme == QLatin1String("light")) {
        QApplication::setPalette(QApplication::style()->standardPalette());
    } else if (theme == QLatin1String("dark")) {
        QPalette dark;
        const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), disabled(130, 130, 130);
        dark.setColor(QPalette::Window, window);
        dark.setColor(QPalette::WindowText, text);
        dark.setColor(QPalette::Base, base);
        dark.setColor(QPalette::AlternateBase, window);
        dark.setColor(QPalette::Text, text);
        dark.setColor(QPalette::Button, window);
        dark.setColor(QPalette::ButtonText, text);
        dark.setColor(QPalette::ToolTipBase, base);
        dark.setColor(QPalette::ToolTipText, text);
        dark.setColor(QPalette::PlaceholderText, disabled);
        dark.setColor(QPalette::Highlight, QColor(38, 110, 200));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        dark.setColor(QPalette::Link, QColor(90, 160, 255));
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(QPalette::Disabled, role, disabled);
        QApplication::setPalette(dark);
    } else {
        QApplication::setPalette(QPalette()); // back to the system's
    }
}

void AppDelegate::applicationWillTerminate()
{
    auto& manager = WindowManager::shared();
    manager.session = manager.captureSession(manager.session);
    manager.session.save();
}

bool AppDelegate::applicationShouldOpenUntitledFile(bool isActive)
{
    if (!isActive)
        return false;
    auto& manager = WindowManager::shared();
    if (const auto closed = manager.closedWindowsSession(manager.session)) {
        manager.restoreSession(*closed, std::nullopt, std::nullopt, [&manager](bool restored) {
            if (!restored)
                manager.openNewWindow();
        });
        return true;
    }
    manager.openNewWindow();
    return true;
}

void AppDelegate::newWindow()
{
    WindowManager::shared().openNewWindow();
}

void AppDelegate::showOpenPanel()
{
    if (openPanel_) {
        openPanel_->raise();
        openPanel_->activateWindow();
        return;
    }
    auto* panel = new QFileDialog(nullptr, tr("Open a directory that contains a Git repository"));
    panel->setObjectName(QStringLiteral("openPanel"));
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    openPanel_ = panel;
    // Released on every answer, so that the next Open starts a fresh panel.
    connect(panel, &QFileDialog::finished, this, [this, panel](int answer) {
        const QStringList chosen = panel->selectedFiles();
        openPanel_ = nullptr;
        panel->deleteLater();
        if (answer != QDialog::Accepted)
            return;
        for (const QString& path : chosen)
            WindowManager::shared().openRepository(path);
    });
    panel->open();
}

void AppDelegate::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

KrelWindowController* AppDelegate::currentRepositoryTab(QMenu* menu)
{
    auto* window = qobject_cast<MainWindow*>(menu->window());
    if (!window) {
        for (QWidget* w = menu->parentWidget(); w && !window; w = w->parentWidget())
            window = qobject_cast<MainWindow*>(w);
    }
    KrelWindowController* controller = window ? window->selectedWindow() : nullptr;
    return controller && controller->gitModule() ? controller : nullptr;
}

void AppDelegate::clearMenu(QMenu* menu)
{
    const auto items = menu->actions();
    menu->clear();
    for (QAction* item : items) {
        if (item->parent() == menu)
            delete item;
    }
}

void AppDelegate::menuNeedsUpdate(QMenu* menu)
{
    const QString role = menu->objectName();
    if (role == QLatin1String("openRecentMenu")) {
        updateOpenRecentMenu(menu);
    } else if (role == QLatin1String("gitLfsMenu") || role == QLatin1String("gitFlowMenu")) {
        // Both list what the loaded repository data says; until the repository view loads
        // it they stay empty.
        clearMenu(menu);
    } else if (role == QLatin1String("viewMenu")) {
        if (auto* controller = currentRepositoryTab(menu))
            updateViewMenu(menu, controller);
    } else if (role == QLatin1String("repositoryMenu")) {
        for (QAction* item : menu->actions()) {
            if (item->property("tag").toInt() == 1000) {
                menu->removeAction(item);
                if (item->parent() == menu)
                    delete item;
            }
        }
    }
}

void AppDelegate::updateOpenRecentMenu(QMenu* menu)
{
    clearMenu(menu);
    const QIcon folder = Theme::image(QStringLiteral("NSFolder"));
    const auto recent = recentRepositories_(8);
    for (int i = 0; i < recent.size() && i < 8; ++i) {
        const RecentRepository& repository = recent[i];
        const QString title = repository.alias.isEmpty() ? QFileInfo(repository.path).fileName() : repository.alias;
        auto* item = menu->addAction(folder, title);
        const QString path = repository.path;
        connect(item, &QAction::triggered, item, [path] { WindowManager::shared().openRepository(path); });
    }
}

void AppDelegate::updateViewMenu(QMenu* menu, KrelWindowController* controller)
{
    const auto settings = controller->gitModule()->settings().values();
    for (QAction* item : menu->actions()) {
        switch (item->property("tag").toInt()) {
        case 2001:
            // The commit view's ignored-files toggle takes this place once the commit view exists.
            item->setText(tr("Show Lost Commits (Reflog)"));
            item->setCheckable(true);
            item->setChecked(false);
            break;
        case 2002:
            item->setText(settings.hideTags ? tr("Show Tags") : tr("Hide Tags"));
            break;
        case 2003:
            item->setText(settings.filterReferences.isEmpty() ? tr("Filter by Active Branch")
                                                              : tr("Clear Branch Filter"));
            break;
        case 2004:
            item->setCheckable(true);
            break;
        case 2005:
            item->setCheckable(true);
            item->setChecked(settings.hideStashes);
            break;
        default:
            break;
        }
    }
}

} // namespace krel
