#pragma once

namespace krel {

class AppDelegate;
class SingleInstance;
class WindowManager;

// Carries out what later launches and the shell launcher hand over on the bus, each once this
// launch has restored its windows, and answers each with what could not be opened.
void serveLaunchRequests(SingleInstance& instance, AppDelegate& delegate, WindowManager& windows);

} // namespace krel
