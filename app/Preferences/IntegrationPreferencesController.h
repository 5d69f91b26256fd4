#pragma once

#include "platform/MergeTool.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace krel {

// The Integration pane: the terminal of "Open in Terminal", the external merge and diff tools,
// the applications that handle the "x-github-client" links, issue links,
// external avatars, and the shell command `krel`. Filled when first shown; every change is
// stored at once.
class IntegrationPreferencesController : public QWidget {
    Q_OBJECT
public:
    explicit IntegrationPreferencesController(QWidget* parent = nullptr);

    static inline const QString gitHubScheme = QStringLiteral("x-github-client");

    // Fills every control again and probes the installed launcher on a worker.
    void refresh();
    void installKrelCli();
    void uninstallKrelCli();
    // Whether the last probe of the launcher has answered.
    bool isProbed() const { return probed_; }

    QComboBox* terminalClientPopUpButton() const { return terminal_; }
    QComboBox* externalMergeToolPopUpButton() const { return mergeTool_; }
    QComboBox* externalDiffToolPopUpButton() const { return diffTool_; }
    QComboBox* defaultGitHubEditorPopUpButton() const { return gitHubEditor_; }
    QPushButton* editCustomMergeToolButton() const { return editMergeTool_; }
    QPushButton* editCustomDiffToolButton() const { return editDiffTool_; }
    QCheckBox* showBugtrackerHyperlinksCheckbox() const { return bugtrackerLinks_; }
    QCheckBox* useExternalAvatarServiceCheckbox() const { return avatars_; }
    QPushButton* installKrelCliButton() const { return install_; }
    QPushButton* uninstallKrelCliButton() const { return uninstall_; }
    QLabel* krelCliInstalledLabel() const { return installedLabel_; }
    QLabel* krelCliDescriptionLabel() const { return description_; }

signals:
    void probed();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void probeLauncher();
    void showLauncher(std::optional<QString> version);
    void updateTerminalClientPopUp();
    void updateToolPopUp(bool merge);
    void showCustomToolSheet(bool merge, const MergeTool& start);
    void updateDefaultEditorPopUp(QComboBox* popUp, const QString& scheme);

    QComboBox* terminal_;
    QComboBox* mergeTool_;
    QComboBox* diffTool_;
    QPushButton* editMergeTool_;
    QPushButton* editDiffTool_;
    QComboBox* gitHubEditor_;
    QCheckBox* bugtrackerLinks_;
    QCheckBox* avatars_;
    QLabel* description_;
    QLabel* installedLabel_;
    QLabel* launcherError_;
    QPushButton* install_;
    QPushButton* uninstall_;
    bool filled_ = false;
    bool probed_ = false;
    std::optional<QString> launcherVersion_;
    // The command found is the link this pane made, which it may remove.
    bool launcherIsOurs_ = true;
    int probeGeneration_ = 0;
};

} // namespace krel
