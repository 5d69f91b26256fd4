#pragma once

#include "Diff/File/FileDiffView.h"

#include <QWidget>

#include <optional>

class QToolButton;

namespace krel {

class RepositoryController;

// A window over the main window that shows the diff of one changed file, like a quick look.
// Driven from the keyboard while it is the active window: Escape, Space and Ctrl+W close it,
// the up and down arrows ask the owner for the previous or the next file of its list. It
// remembers its frame.
class DiffPopUpWindowController : public QWidget {
    Q_OBJECT
public:
    explicit DiffPopUpWindowController(krel::RepositoryController* repositoryController, QWidget* parent = nullptr);
    ~DiffPopUpWindowController() override;

    // No result: an empty placeholder.
    void showDiff(const std::optional<FileDiffView::Result>& result, int tabWidth);

    FileDiffView* fileDiffView() const { return fileDiffView_; }
    QWidget* containerView() const { return containerView_; }
    QToolButton* closeButton() const { return closeButton_; }
    // Whether keys still reach the window; false once it was closed.
    bool hasKeyDownMonitor() const { return keyDownMonitor_; }

signals:
    // The up and down arrows.
    void previousFileRequested();
    void nextFileRequested();
    void showLargeUntrackedChangesRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool handleKeyDown(const QKeyEvent& event);
    void saveFrame() const;

    QWidget* containerView_;
    QToolButton* closeButton_;
    FileDiffView* fileDiffView_;
    bool keyDownMonitor_ = false;
    bool frameRestored_ = false;
};

} // namespace krel
