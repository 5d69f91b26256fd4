#pragma once

#include "Git/Refs/Reference.h"
#include "Git/Remotes/UpstreamStatus.h"

#include <QRect>
#include <QString>

#include <optional>

namespace krel {
struct RepositoryData;

class SidebarItem;

// What one row of the branch outline shows and may do: title, font, tool tip, upstream or changes badge,
// and the pin, filter and hide buttons with their permissions and states.
struct SidebarCell {
    enum class Kind { header, filterable, data };
    enum class Button { pin, filter, hide };
    static constexpr int buttonWidth = 16;

    Kind kind = Kind::data;
    bool emphasised = false;
    // A submodule that is not checked out is drawn faint.
    bool faint = false;
    std::optional<QString> toolTip;
    QString badge;
    // What the buttons act on: a full name, or a prefix ending in "/" for remote and folder rows.
    std::optional<QString> fullReference;
    bool allowsPin = false;
    bool allowsFilter = false;
    bool pinOn = false;
    bool filterOn = false;
    bool hideOn = false;
    QString pinToolTip;
    QString filterToolTip;
    QString hideToolTip;

    // `data`: the repository's loaded data; without it every button is off.
    static SidebarCell make(const SidebarItem& item, const RepositoryData* data);
    // The current branch, the detached HEAD and the worktree shown are drawn heavy.
    static bool isEmphasised(const SidebarItem& item);
    // A submodule with changes carries a badge saying which beside its name; nothing for other rows.
    static QString changesBadge(const SidebarItem& item);

    // Pin shows only under the pointer; filter and hide also while they are on.
    bool shows(Button button, bool hovered) const;
    // The button's place at the right end of `row`: pin, filter, hide from left to right, the
    // hide slot always kept; an empty rectangle for a button not shown.
    QRect buttonRect(const QRect& row, Button button, bool hovered) const;
    // Width the buttons take at the right end of the row.
    int buttonsWidth(bool hovered) const;
    QString buttonToolTip(Button button) const;
};

// The tool tip of a reference row: its kind and name, a local branch's tracked branch, a tag's date.
std::optional<QString> referenceToolTip(const Reference& reference, const std::optional<UpstreamStatus>& status);

} // namespace krel
