#pragma once

class QAbstractButton;

namespace krel {

// Shows a toggle in the state the view is already in, without running its toggled handlers.
// Those handlers then answer only the user: a click, a key, or an assistive tool's toggle
// action, which changes the state without any click.
void checkQuietly(QAbstractButton* button, bool checked);

} // namespace krel
