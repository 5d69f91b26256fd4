#pragma once

#include "Git/CustomCommands/CustomCommandEnvironment.h"
#include "Git/CustomCommands/CustomCommandUI.h"
#include "Sheets/KrelSheetController.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <vector>

class QPushButton;

namespace krel {

class SheetHost;

// A custom command's dialog: its controls in rows, and up to two buttons that each run their own
// action with the values entered appended to the environment (control k is variable k).
class CustomCommandUIWindowController : public KrelSheetController {
    Q_OBJECT
public:
    CustomCommandUIWindowController(SheetHost& host, QString customCommandName,
                                    CustomCommandUIPtr ui, CustomCommandEnvironment env, QWidget* parent = nullptr);

    static constexpr double titleColumnMaxWidth = 100.0;

    QPushButton* secondButton() const { return secondButton_; }
    // One editor per control, in control order; empty when no controls were built.
    const std::vector<QWidget*>& controlViews() const { return controlViews_; }
    int titleColumnWidth() const { return titleColumnWidth_; }

    // Where a path control starts, from its default folder and file name.
    static QString initialPath(const CustomCommandControl& control, const QString& repositoryPath);

    void submit() override { performButton(0); }
    void secondButtonAction() { performButton(1); }
    void performButton(size_t index);

private:
    void buildControls(QWidget* container);
    std::optional<CustomCommandEnvironment::Parameter> parameterOf(size_t index) const;
    void finish(size_t index);

    WeakSheetHost host_;
    QString customCommandName_;
    CustomCommandUIPtr ui_;
    CustomCommandEnvironment env_;
    QPushButton* secondButton_ = nullptr;
    std::vector<QWidget*> controlViews_;
    int titleColumnWidth_ = 0;
};

} // namespace krel
