#pragma once

#include <QString>

// The shell command that starts Krel waits on a socket for how the request it passed went, so that
// a failure reaches its terminal rather than a window.
namespace krel::LauncherAnswer {

// The variable naming the socket's descriptor in the started program's environment.
inline constexpr char environmentName[] = "KREL_LAUNCHER_ANSWER_FD";
// What the socket carries when the request was carried out; anything else says why not.
inline constexpr char handled[] = "handled";

// Takes the socket out of the environment, so that no child inherits it. Called first in main.
void take();
// Sends `failure` (empty: carried out) and closes the socket; without one, or once sent, nothing.
void send(const QString& failure);

} // namespace krel::LauncherAnswer
