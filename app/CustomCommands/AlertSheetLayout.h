#pragma once

class QLabel;
class QVBoxLayout;

namespace krel {

class KrelSheetController;

// The frame the custom-command sheets share: the status row, an icon on the left, the bold
// message and the informative text beside it, and a column below them for the sheet's own
// controls.
class AlertSheetLayout {
public:
    explicit AlertSheetLayout(KrelSheetController* sheet);
    QLabel* icon() const { return icon_; }
    // Below the two labels.
    QVBoxLayout* body() const { return body_; }

private:
    QLabel* icon_;
    QVBoxLayout* body_;
};

} // namespace krel
