#pragma once

// What the accessibility bridge is told while a test runs: the objects that take the focus and the
// messages read out, as a screen reader hears them.

#include <QAccessible>
#include <QStringList>

namespace krel::test {

struct HeardAnnouncements {
    QStringList focused;   // the name of each object that took the focus
    QStringList said;      // the messages read out
    QStringList goneFocus; // focus events on objects that no longer answer

    // Listens from now on, with the bridge on as a screen reader turns it on.
    static HeardAnnouncements& listen()
    {
        heard() = {};
        QAccessible::installUpdateHandler(&HeardAnnouncements::hear);
        QAccessible::setActive(true);
        return heard();
    }
    static void stop() { QAccessible::installUpdateHandler(nullptr); }

private:
    static HeardAnnouncements& heard()
    {
        static HeardAnnouncements instance;
        return instance;
    }
    static void hear(QAccessibleEvent* event)
    {
        QAccessibleInterface* accessible = event->accessibleInterface();
        if (event->type() == QAccessible::Focus) {
            if (!accessible || !accessible->isValid())
                heard().goneFocus << QString::fromLatin1(event->object() ? event->object()->metaObject()->className() : "?");
            else
                heard().focused << accessible->text(QAccessible::Name);
        } else if (event->type() == QAccessible::Alert && accessible && accessible->isValid()) {
            heard().said << accessible->text(QAccessible::Description);
        }
    }
};

} // namespace krel::test
