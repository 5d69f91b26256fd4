#pragma once

namespace krel::accessibility {

// Has Return and keypad Enter press a focused button as Space does, in every window: Qt presses
// only a dialog's push buttons with them. Check boxes and radio buttons keep Return for the
// dialog's default button. Called once the application object exists; safe to call more than once.
void installButtonKeys();

} // namespace krel::accessibility
