#pragma once

#include <functional>

namespace krel {

class SheetHost;
struct TokenAccount;

// The repairs an error sheet offers that features above the sheets carry out. A tab carries them,
// filled by the application; a repair that is missing is not offered.
struct ErrorRepairs {
    // A commit that git refused for want of a name: opens the tab's repository settings.
    std::function<void(SheetHost& tab)> setUpIdentity;
    // The accounts window over the tab, renewing the account's token.
    std::function<void(SheetHost& tab, const TokenAccount& account)> updateAccountToken;
    // What the tab does once the commit without hooks went in: its commit view lets go of the
    // message, pushes when the commit was to be pushed, and shows.
    std::function<void(SheetHost& tab, bool push)> committedWithoutHooks;
};

} // namespace krel
