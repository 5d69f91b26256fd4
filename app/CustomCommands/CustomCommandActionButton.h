#pragma once

#include "Git/CustomCommands/CustomCommandAction.h"
#include "Git/CustomCommands/CustomCommandUI.h"

#include <QPushButton>

class QLabel;

namespace krel {
class TruncatingLabel;

// A button that summarises what it stands for in one line and opens its editor when clicked:
// one action, or the controls of a dialog.
class CustomCommandPreviewButton : public QPushButton {
    Q_OBJECT
public:
    // `dots` follows the summary at the trailing edge.
    CustomCommandPreviewButton(const QString& dots, bool withDetails, QWidget* parent = nullptr);
    QLabel* titleTextField() const { return title_; }
    QLabel* detailsTextField() const { return details_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The summary goes into the details, or the title without them; its tool tip is the whole
    // text unless one is given.
    void showSummary(const QString& text, const QString& toolTip = {});

private:
    QLabel* title_;
    QLabel* details_ = nullptr;
    TruncatingLabel* summary_;
};

class CustomCommandActionButton : public CustomCommandPreviewButton {
    Q_OBJECT
public:
    explicit CustomCommandActionButton(QWidget* parent = nullptr);
    CustomCommandActionPtr customCommandAction;
    void updateContent();
};

class CustomCommandUIControlsButton : public CustomCommandPreviewButton {
    Q_OBJECT
public:
    explicit CustomCommandUIControlsButton(QWidget* parent = nullptr);
    CustomCommandControls controls;
    void updateContent();
};

} // namespace krel
