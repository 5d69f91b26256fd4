#include "core/LastError.h"
#include "support/TestRepo.h"
#include "utils/whole_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace krel::test;

namespace {

enum class ReadingEntry { References, Head, Stashes };
enum class SpecialFile { Fifo, LinkToDevZero, Oversized };
// Indexed by the value of SpecialFile, so the names must stay in the order of that enum.
const char* const SpecialFileNames[] = {"a FIFO", "a link to /dev/zero", "oversized"};

struct ReadOutcome {
    uint32_t status;
    std::string error;
};

// Runs no git: git itself would block on a FIFO.
ReadOutcome call(ReadingEntry entry, const std::string& workingDir, const std::string& gitDir)
{
    BtResult status{};
    switch (entry) {
    case ReadingEntry::References: {
        BtReferences out{};
        status = bt_get_references(gitDir.c_str(), false, &out);
        // Only a successful call has its result freed; after a failure just the error text is
        // fetched.
        if (status.rawValue == BT_OK)
            bt_free_references(&out);
        break;
    }
    case ReadingEntry::Head: {
        BtHead out{};
        status = bt_get_head(gitDir.c_str(), &out);
        if (status.rawValue == BT_OK)
            bt_free_head(&out);
        break;
    }
    case ReadingEntry::Stashes: {
        BtStashes out{};
        status = bt_get_stashes(workingDir.c_str(), gitDir.c_str(), &out);
        if (status.rawValue == BT_OK)
            bt_free_stashes(&out);
        break;
    }
    }
    // The error text is copied here, on the thread that made the call, so that it can be checked
    // from the test's thread.
    return {status.rawValue, status.rawValue == BT_OK ? "" : lastError()};
}

void makeSpecial(const std::string& path, SpecialFile special, size_t limit)
{
    switch (special) {
    case SpecialFile::Fifo:
        // Opening a FIFO for reading normally waits until some process opens it for writing, and
        // here none does.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case SpecialFile::LinkToDevZero:
        // /dev/zero has no end, so reading it up to end of file would not finish.
        ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
        break;
    case SpecialFile::Oversized: {
        // Sparse: one byte over the limit costs no disk.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        // O_EXCL makes the open fail if the path still exists, so the real file must have been
        // moved away before.
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, off_t(limit + 1)), 0);
        ::close(fd);
        break;
    }
    }
}

} // namespace

// Files that a repository (or a clone of a hostile one) may hold as FIFOs, links to devices or
// huge sparse files: each call fails at once naming the file, never blocks, never allocates
// without bound. The mailmap only ever degrades to no mailmap.
TEST(RepositoryFiles, OnlyRegularFilesOfSaneSizeAreRead)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1", "base");
    repo.write("a.txt", "2");
    repo.stash("kept");
    // The stash above creates logs/refs/stash and this creates packed-refs, so both files really
    // exist before they are replaced.
    repo.git({"pack-refs", "--all"});
    const std::string gitDir = repo.gitDir();

    struct Case {
        std::string file; // in the git directory, except ".mailmap" in the working tree
        bt::FileKind kind;
        ReadingEntry entry;
    };
    const Case cases[] = {
        {"HEAD", bt::HeadFile, ReadingEntry::Head},
        {"packed-refs", bt::PackedRefsFile, ReadingEntry::References},
        {"config", bt::ConfigFile, ReadingEntry::References},
        {"shallow", bt::ShallowFile, ReadingEntry::References},
        {"objects/info/alternates", bt::AlternatesFile, ReadingEntry::References},
        {"commondir", bt::CommonDirFile, ReadingEntry::References},
        {"logs/refs/stash", bt::StashReflogFile, ReadingEntry::Stashes},
        {".mailmap", bt::MailmapFile, ReadingEntry::Stashes},
    };
    for (const Case& c : cases) {
        for (const SpecialFile special : {SpecialFile::Fifo, SpecialFile::LinkToDevZero, SpecialFile::Oversized}) {
            SCOPED_TRACE(c.file + " as " + SpecialFileNames[int(special)]);
            const std::string path = c.file == ".mailmap" ? repo.file(c.file) : gitDir + "/" + c.file;
            const std::string saved = path + ".saved";
            // The rename fails for files that a plain repository lacks, such as shallow. In that
            // case there is nothing to restore afterwards.
            const bool existed = std::rename(path.c_str(), saved.c_str()) == 0;
            makeSpecial(path, special, c.kind.limit);

            // The lambda holds references to locals of this loop, so the call has to finish before
            // the round ends; pending.get() sees to that.
            auto pending = std::async(std::launch::async, [&] { return call(c.entry, repo.path(), gitDir); });
            if (pending.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
                ADD_FAILURE() << "the call blocked";
                // pending.get() below waits without a limit, so a reader stuck on the FIFO must be
                // released first or the test itself would hang.
                if (special == SpecialFile::Fifo)
                    ::close(::open(path.c_str(), O_WRONLY)); // lets a blocked reader see the end
            }
            const ReadOutcome outcome = pending.get();
            if (c.file == ".mailmap") {
                EXPECT_EQ(outcome.status, BT_OK) << outcome.error;
            } else {
                EXPECT_EQ(outcome.status, BT_FAILED);
                EXPECT_NE(outcome.error.find(path), std::string::npos) << outcome.error;
                // An oversized file is a regular one and is refused for its size alone. The other
                // two are refused for their type, for the link that of its target.
                EXPECT_NE(outcome.error.find(special == SpecialFile::Oversized ? "is larger than" : "is not a regular file"),
                          std::string::npos)
                    << outcome.error;
            }

            // unlink removes the link itself and leaves /dev/zero alone. The path must be free
            // again before the saved file is renamed back.
            ASSERT_EQ(::unlink(path.c_str()), 0);
            if (existed) {
                ASSERT_EQ(std::rename(saved.c_str(), path.c_str()), 0);
            }
        }
        // The repository reads as before once the file is back.
        EXPECT_EQ(call(c.entry, repo.path(), gitDir).status, BT_OK) << c.file;
    }
}

// A pack index that is a FIFO fails at once instead of waiting for a writer.
TEST(RepositoryFiles, PackIndexThatIsAFifoFails)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1", "base");
    const std::string base = repo.gitDir() + "/objects/pack/pack-" + std::string(40, '1');
    const std::string fifo = base + ".idx";
    std::filesystem::create_directories(repo.gitDir() + "/objects/pack");
    // The expected error names the index, so these four bytes of pack must not be what the call
    // reports.
    krel::test::writeFile(base + ".pack", "PACK");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto pending = std::async(std::launch::async, [&] { return call(ReadingEntry::References, repo.path(), repo.gitDir()); });
    if (pending.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the call blocked";
        ::close(::open(fifo.c_str(), O_WRONLY));
    }
    const ReadOutcome outcome = pending.get();
    EXPECT_EQ(outcome.status, BT_FAILED);
    EXPECT_NE(outcome.error.find("'" + fifo + "' is not a regular file"), std::string::npos) << outcome.error;
}
