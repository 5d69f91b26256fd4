#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QSize>
#include <QWidget>

class QActionGroup;
class QStackedWidget;
class QToolBar;

namespace krel {

// The preferences window: one pane at a time, chosen from a toolbar with one item per pane.
// Each opening builds a new window that starts at the first pane; Escape closes it.
class PreferencesWindowController : public QWidget {
    Q_OBJECT
public:
    struct Pane {
        QString identifier;
        QString title;
        QIcon icon;
        QWidget* view;
    };

    // The application's six panes: General, Commit, Git, Integration, Custom Commands, Updates.
    explicit PreferencesWindowController(QWidget* parent = nullptr);
    // A window over the given panes, in toolbar order.
    explicit PreferencesWindowController(QList<Pane> panes, QWidget* parent = nullptr);

    // The application's one window, made when there is none; the next call after it closed
    // makes a new one.
    static PreferencesWindowController* shared();
    // Brings the window forward; showing it from hidden starts at the first pane.
    void showPreferencesWindow();
    // The first pane with that identifier; nothing when none has it.
    QWidget* pane(const QString& identifier) const;
    QWidget* activePane() const;
    void showPane(const QString& identifier);
    QToolBar* toolbar() const { return toolbar_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setUp(QList<Pane> panes);
    void show(int index);

    QList<Pane> panes_;
    QToolBar* toolbar_ = nullptr;
    QActionGroup* group_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QSize windowSize_;
};

} // namespace krel
