#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace krel::accessibility {

// What the pointer reaches that Qt's tree leaves out: windows shown as pop-ups (the activity and
// notification lists), which Qt lists nowhere, and the widgets an item view holds in its rows (the
// inline diffs, the repository's title row, a job's Cancel), which Qt's list of cells passes by.
// The answer of the role factory for the application and for item views; null for anything else.
QAccessibleInterface* reachingInterface(const QString& className, QObject* object);

// Whether `application` is the answer above, which lists the pop-up windows too.
bool listsPopUps(const QAccessibleInterface* application);

} // namespace krel::accessibility
