#pragma once

// What the test repositories of one run have in common: git's answers and the repositories
// themselves, filed under the key of the script that made them. Every test program of the run
// shares the folder named by KREL_TEST_FIXTURES (scripts/run-tests makes it); a program started
// alone keeps a private one.

#include "support/TestRepo.h"

#include <optional>
#include <string>
#include <string_view>

namespace krel::test::fixtures {

// The key of a script one step longer.
std::string nextKey(std::string_view key, std::string_view step);

// What git answered to the last step of the script with this key, if a test of this run ran it.
std::optional<RunResult> result(const std::string& key);
void keepResult(const std::string& key, const RunResult& result);

// Fills the empty folder `into` with the repository the script made; false when no test kept one.
bool copyRepository(const std::string& key, const std::string& into);
void keepRepository(const std::string& key, const std::string& from);

} // namespace krel::test::fixtures
