#pragma once

#include <QStringList>
#include <QToolButton>

class QAction;
class QFileDialog;

namespace krel {

// Chooses a folder: the current one, recent ones and "Choose…", which opens a folder chooser.
// The menu is rebuilt each time it opens.
class PathPopUpButton : public QToolButton {
    Q_OBJECT
public:
    explicit PathPopUpButton(QWidget* parent = nullptr);

    // Set by the embedding view; never added to, sorted or stored here.
    QStringList recentPaths;
    // The chosen folder; empty, with the button reading "Choose…", when none is.
    QString selectedPath() const;
    void setSelectedPath(const QString& path);

    // Rebuilds the menu as it is about to open.
    void menuNeedsUpdate();
    // Runs the folder chooser; a confirmed folder goes to the top and becomes the selection.
    void chooseCustomPath();

    QFileDialog* openPanel() const { return openPanel_; }

signals:
    void pathChosen(const QString& path);

private:
    QAction* addPathItem(const QString& path, QAction* before = nullptr);
    void select(QAction* item);

    QAction* selected_ = nullptr;
    QFileDialog* openPanel_ = nullptr;
};

} // namespace krel
