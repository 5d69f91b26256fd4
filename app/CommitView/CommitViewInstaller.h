#pragma once

// Lets every repository tab build its commit view.
void installCommitView();
