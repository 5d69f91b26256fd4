#pragma once

namespace krel::test {

// Set in a child test process whose default text editor and folder application need a terminal
// its PATH lacks, so that opening a file or a folder fails to start them; the tests that look at
// how that is reported run only there.
constexpr char brokenEditorVariable[] = "KREL_TEST_BROKEN_EDITOR";

} // namespace krel::test
