#pragma once

#include "Git/Status/RepositoryState.h"
#include "GitValues/Sha.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace krel {

// What the notification bar shows for one repository state: its line with commit links, the
// progress area of a rebase or patch series, and the titles of the buttons it shows.
struct NotificationBarContent {
    struct Piece {
        QString text;
        std::optional<Sha> link;
    };
    using Text = std::vector<Piece>;

    bool shown = false;
    Text text;
    bool showsProgress = false;
    Text detail;
    int64_t done = 0;
    int64_t total = 0;
    QStringList buttons; // button1, button2, button3 in order

    static NotificationBarContent forState(const RepositoryState& state);
    // Whether the first button goes on with the operation at once ("Continue") instead of showing
    // what is left to resolve.
    static bool continuesAtOnce(const RepositoryState& state);
    static QString plainText(const Text& text);
    // Rich text for a text view: links carry the commit id as 40 lowercase digits.
    static QString html(const Text& text);
};

} // namespace krel
