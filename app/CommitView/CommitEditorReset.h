#pragma once

namespace krel {

// Lets the repository commands empty the commit view's message and untick its amend box.
void installCommitEditorReset();

} // namespace krel
