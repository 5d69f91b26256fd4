#pragma once

namespace krel {

class KrelSheetController;

// For a sheet whose Submit destroys work or trusts a peer: Cancel is the default and starts with
// the keys, so that neither Return nor Space submits; Return does not even with the focus on Submit.
void makeCancelTheSafeAnswer(KrelSheetController& sheet);

} // namespace krel
