#pragma once

namespace krel {

// Registers the images and colours compiled into the interface library; static libraries drop
// resources that nothing references, so every reader calls this first. Cheap after the first call.
void loadApplicationResources();

} // namespace krel
