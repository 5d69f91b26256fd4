#pragma once

#include "Git/Remotes/RemoteType.h"

#include <QString>

namespace krel {

// The name of the theme image that shows a hosting service: its logo, or the generic remote
// image for hosts we do not know.
QString iconName(krel::RemoteType type);

} // namespace krel
