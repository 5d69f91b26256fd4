#pragma once

#include "Appearance/ThemeColor.h"

namespace krel {

// The platform colours of the image diff's titles and badges.
namespace ImageDiffColors {

ThemeColor red();
ThemeColor green();
ThemeColor blue();
// Badges: the colour lightened by a fifth of white.
ThemeColor lfsBadge();
ThemeColor notLfsBadge();

} // namespace ImageDiffColors

} // namespace krel
