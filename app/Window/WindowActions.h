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

// The menu and toolbar actions that work on a main window's selected tab, enabled by what
// that tab shows.
class WindowActions : public QObject {
    Q_OBJECT
public:
    explicit WindowActions(MainWindow* window);

    QAction* action(const QString& name) const { return actions_.value(name); }
    void validate(KrelWindowController* controller);

    // Actions whose command belongs to a feature the window does not include, installed at
    // launch; they get the selected tab (or null).
    using Handler = std::function<void(KrelWindowController*)>;
    static void setHandler(const QString& name, Handler handler);

private:
    void perform(const QString& name);
    // False for an action that is no repository command.
    bool performRepositoryCommand(RepositoryController* repository, const QString& name);
    // The View menu's switches between the list, its details tabs and the commit view.
    static void showView(KrelWindowController* controller, const QString& name);
    // Goes to the list's HEAD commit and reveals the current branch in the sidebar.
    static void showHeadRevision(KrelWindowController* controller);

    MainWindow* window_;
    QHash<QString, QAction*> actions_;
};

} // namespace krel
