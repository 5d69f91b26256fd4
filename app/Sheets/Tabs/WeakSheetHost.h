#pragma once

#include <QPointer>

namespace krel {

class RepositoryDocument;
class SheetHost;

// A tab held without keeping it alive, for work that ends later: null once the tab went or shows
// another repository than when it was taken, so that a late answer never acts on what the user
// no longer sees. The host must be a QObject.
class WeakSheetHost {
public:
    WeakSheetHost() = default;
    explicit WeakSheetHost(SheetHost& host);

    SheetHost* get() const;
    SheetHost* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    SheetHost* host_ = nullptr;
    QPointer<QObject> alive_;
    QPointer<RepositoryDocument> document_;
    bool hadDocument_ = false;
};

} // namespace krel
