#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QAction;

namespace krel {

class KrelWindowController;
class RepositoryController;
class MainWindow;
struct InterfaceServices;

// The menu and toolbar actions that work on a main window's selected tab, enabled by what
// that tab shows.
class WindowActions : public QObject {
    Q_OBJECT
public:
    // `services` outlive the window.
    WindowActions(MainWindow* window, const InterfaceServices& services);

    QAction* action(const QString& name) const { return actions_.value(name); }
    void validate(KrelWindowController* controller);

private:
    void perform(const QString& name);
    // False for an action that is no repository command.
    bool performRepositoryCommand(RepositoryController* repository, const QString& name);
    // The View menu's switches between the list, its details tabs and the commit view.
    static void showView(KrelWindowController* controller, const QString& name);
    // Goes to the list's HEAD commit and reveals the current branch in the sidebar.
    static void showHeadRevision(KrelWindowController* controller);

    MainWindow* window_;
    const InterfaceServices& services_;
    QHash<QString, QAction*> actions_;
};

} // namespace krel
