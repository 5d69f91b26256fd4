#pragma once

// The remote sheets opened by their commands on real tabs, with local bare repositories,
// git's daemon and an HTTP server on 127.0.0.1 as remotes.

#include "ui/Commands/CommandsTestSupport.h"

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Window/KrelWindowController.h"

#include <QPushButton>

#include <string>
#include <vector>

namespace krel {
class MainWindow;
}

namespace krel::test {

class RemoteSheetsTest : public CommandsTest {
protected:
    // Presses Submit and waits until the sheet has ended; its result.
    static KrelSheetResult submitSheet(KrelSheetController* sheet);
    // Presses Submit on a sheet whose run git refuses, and waits until it takes input again; what
    // its status row says then.
    static QString submitRefused(KrelSheetController* sheet);
    // Fetch without its sheet, from the menu of the window both tabs share, `fetching` selected
    // and the window active: the user then goes on in `other`, their own way. The window; null
    // when the tabs do not share one or the fetch could not start.
    static MainWindow* fetchBeside(RepositoryController* fetching, RepositoryController* other);
    // The newest job of the tab with that name, in the job log.
    static std::shared_ptr<Job> jobNamed(RepositoryController* controller, const QString& name);

    // "<sha> <ref>" lines of a repository's references under `prefix`, with `from` put in
    // place of the prefix: lets remote-tracking branches be compared with the remote's own.
    static std::vector<std::string> refsUnder(TestRepo& repo, const std::string& prefix, const std::string& from = {});
    static std::string configValue(TestRepo& repo, const std::string& key);
};

} // namespace krel::test
