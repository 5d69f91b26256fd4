#pragma once

class QObject;
class QWidget;

namespace krel::accessibility {

// A screen reader hears a control as focused only while it has the keys. Qt also reports a list
// whose current row changed while the keys were elsewhere (a hidden list after a refresh, the
// details' files after each step in the commit list) and a control the moment it loses the keys;
// those reports stop here. And when the desktop hands the keys to a window while a pop-up is open
// (a completion list closing with its dialog), Qt never makes that window active: the keys went
// to its controls unheard. Once the pop-ups are gone, it is made active.
//
// Installed over whatever update handler was there before, which keeps the reports that pass;
// safe to call again, which puts it back on top.
void reportFocusOfKeysOnly();

// Takes the keys off `region` when one of its controls has them, before it hides or goes: Qt would
// hand them to the next control of the window (the toolbar's first button, often) on their way to
// where they belong, and a reader would hear it. True when they were there.
bool takeKeysFrom(QWidget* region);

// Whether `object` has the keys as a screen reader must hear it: the shown control that has them
// in the active window, or in the pop-up that is open.
bool hasTheKeys(const QObject* object);

} // namespace krel::accessibility
