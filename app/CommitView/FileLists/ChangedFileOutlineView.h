#pragma once

#include "Widgets/Views/InputEventHandlerTreeView.h"

#include <QString>

#include <optional>

namespace krel {

// The outline of a changed-file list in one of three layouts: a folder tree, a flat list of
// paths, or a list with a name and a location column.
class ChangedFileOutlineView : public InputEventHandlerTreeView {
    Q_OBJECT
public:
    enum class LayoutMode { tree, list, combinedList };
    static QString rawValue(LayoutMode mode);
    // The stored setting's mode; anything unknown or absent is the tree.
    static LayoutMode layoutModeFromSetting(const std::optional<QString>& raw);

    explicit ChangedFileOutlineView(QWidget* parent = nullptr);

    LayoutMode layoutMode() const { return layoutMode_; }
    void setLayoutMode(LayoutMode mode) { layoutMode_ = mode; }
    // Indentation and header for the mode; the column count follows the model.
    void updateLayout();
    // Every combined list shares one set of column widths, kept across launches.
    void saveColumnWidths();
    void restoreColumnWidths();

private:
    LayoutMode layoutMode_ = LayoutMode::tree;
};

} // namespace krel
