#pragma once

#include "QuickLaunch/CommandTextField.h"
#include "QuickLaunch/Providers/CommandProvider.h"
#include "platform/DelayedAction.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace krel {
class InputEventHandlerTableView;

class KrelWindowController;
class WindowManager;
class QuickLaunchListModel;
class RepositoryController;
class RepositoryList;
class ResultError;

// The quick-launch palette: a query over a list of repositories, commands and the values a
// chosen command asks for. Return runs the selected row, Escape or losing focus closes it.
// Each opening is a fresh palette that deletes itself when closed.
class QuickLaunchWindowController : public QWidget {
    Q_OBJECT
public:
    // `mainTab` is the selected tab of the main window (null for none): its repository is the
    // one commands run on. With `showCheckout` the palette opens on "Checkout Branch".
    QuickLaunchWindowController(KrelWindowController* mainTab, bool showCheckout, RepositoryList& repositories);
    ~QuickLaunchWindowController() override;

    // Shows, activates and fills the palette.
    void showWindow();

    CommandTextField* commandTextField() const { return commandTextField_; }
    InputEventHandlerTableView* tableView() const { return tableView_; }
    QuickLaunchListModel* model() const { return model_; }
    CommandProvider* commandProvider() const { return commandProvider_.get(); }
    int selectedRow() const;
    bool isRefreshPending() const { return refreshCommandListAction_.isPending(); }

    // Starting at `row`, steps over rows that cannot be chosen; false when it leaves the list.
    bool selectSelectableRow(int row, bool forward);
    void executeItem(int row, bool commandKey);
    void refreshCommandList();
    // "settings maxCommitCount N" with N ≥ 1 stores N; false for anything else.
    static bool handleSettingsCommand(const QString& query);

    void runCommand(const std::vector<std::any>& arguments);
    void selectPreviousItem();
    void selectNextItem();
    void refreshCommandListNow();
    void scheduleRefreshCommandList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<CommandProvider> makeCommandProvider(const std::optional<CommandDescriptor::Argument>& argument);
    void openRepository(const QString& path, bool inCurrentWindow);
    void rescanSourceFoldersIfNeeded();
    void becameKey();
    void resignedKey();
    bool handleKey(QKeyEvent* event);

    RepositoryList& repositories_;
    QPointer<KrelWindowController> mainTab_;
    // The manager of the tab's windows; null for a tab on its own.
    WindowManager* windows_;
    QPointer<RepositoryController> repositoryController_;
    CommandTextField* commandTextField_;
    InputEventHandlerTableView* tableView_;
    QLabel* noResultsLabel_;
    QuickLaunchListModel* model_;
    DelayedAction<bool> refreshCommandListAction_;
    std::unique_ptr<CommandProvider> commandProvider_;
    bool showCheckout_;
    bool monitoringKeys_ = false;
};

// What opening a repository from the palette does when it fails: a folder that is gone is
// offered for removal from the list, any other failure is shown on the tab.
void showRepositoryOpenFailure(KrelWindowController* tab, RepositoryList& repositories, const QString& path,
                               const ResultError& error);

} // namespace krel
