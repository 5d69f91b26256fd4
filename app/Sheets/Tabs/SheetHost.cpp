/*
 * Finds the tab a widget belongs to by climbing its parents; at each step a window's entry in a
 * shared table goes before the widget's own type.
 */
#include "Sheets/Tabs/SheetHost.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace krel {

namespace {

QHash<const QWidget*, QPointer<QWidget>>& madeForHosts()
{
    static QHash<const QWidget*, QPointer<QWidget>> hosts;
    return hosts;
}

} // namespace

SheetHost* SheetHost::of(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        // The QPointer is null once the host is deleted; the climb then goes on through the
        // parents.
        if (const auto made = madeForHosts().constFind(at); made != madeForHosts().constEnd() && *made)
            return dynamic_cast<SheetHost*>(made->data());
        // The starting widget is passed over: only a parent counts as its host.
        if (auto* host = at != widget ? dynamic_cast<SheetHost*>(const_cast<QWidget*>(at)) : nullptr)
            return host;
    }
    return nullptr;
}

void SheetHost::madeFor(QWidget* window, QWidget* host)
{
    madeForHosts().insert(window, host);
    // The key is a bare address that a later widget could reuse, so the entry goes with its
    // window.
    QObject::connect(window, &QObject::destroyed, qApp, [window] { madeForHosts().remove(window); });
}

} // namespace krel
