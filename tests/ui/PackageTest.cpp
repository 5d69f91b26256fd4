/*
 * Builds the Debian package with cpack into a temporary folder and then inspects the one .deb that
 * comes out. The checks build on each other: lintian judges the archive, dpkg-deb lists its
 * contents and its Suggests field, and last the archive is unpacked so that the bytes of its
 * programs can be searched. The temporary folder holds the package and the unpacked tree and goes
 * away with the test.
 */
#include "support/TestRepo.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace krel::test {
namespace {

// The Debian package as `make deb` builds it, judged as the distribution would judge it.
TEST(DebianPackage, PassesLintianCarriesItsDocumentsAndNamesNoBuildFolder)
{
    // The working folder of each program run here too, so that what cpack writes stays out of the
    // build tree.
    TempDir out;
    const RunResult built =
        runProgram({"cpack", "--config", std::string(KREL_BINARY_DIR) + "/CPackConfig.cmake", "-B", out.path()}, out.path());
    ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
    const QStringList packages = QDir(QString::fromStdString(out.path())).entryList({QStringLiteral("*.deb")});
    // The later steps take the first entry, so a second package or none at all has to stop the
    // test here.
    ASSERT_EQ(packages.size(), 1);
    const std::string deb = out.file(packages.front().toStdString());

    const RunResult lintian = runProgram({"lintian", "--fail-on", "error,warning", "--no-tag-display-limit", deb}, out.path());
    EXPECT_EQ(lintian.exitCode, 0) << lintian.out << lintian.err;

    const std::string contents = runProgram({"dpkg-deb", "--contents", deb}, out.path()).out;
    // The line feed after the path makes it match at the end of a listing line only: a longer name
    // that merely begins with it does not count.
    for (const char* file : {"./usr/share/doc/krel/copyright", "./usr/share/doc/krel/changelog.gz",
                             "./usr/share/man/man1/krel.1.gz", "./usr/libexec/krel/installed-by-package",
                             "./usr/share/metainfo/com.vastrimond.Krel.metainfo.xml"})
        EXPECT_NE(contents.find(std::string(file) + '\n'), std::string::npos) << file << '\n' << contents;

    // What Krel runs when it is there: git-flow, a merge tool, a terminal.
    const std::string suggests = runProgram({"dpkg-deb", "--field", deb, "Suggests"}, out.path()).out;
    for (const char* package : {"git-flow", "meld", "x-terminal-emulator"})
        EXPECT_NE(suggests.find(package), std::string::npos) << package << " in '" << suggests << "'";

    // The same sources give the same programs wherever they are built.
    const std::string unpacked = out.file("root");
    // Fatal, as without the unpacked tree the loop below would find no program and check nothing.
    ASSERT_EQ(runProgram({"dpkg-deb", "--extract", deb, unpacked}, out.path()).exitCode, 0);
    QDirIterator programs(QString::fromStdString(unpacked + "/usr/libexec/krel"), QDir::Files);
    int checked = 0;
    while (programs.hasNext()) {
        const std::string bytes = fileBytes(programs.next().toStdString());
        for (const char* folder : {KREL_SOURCE_DIR, KREL_BINARY_DIR})
            EXPECT_EQ(bytes.find(folder), std::string::npos) << programs.fileName().toStdString() << " names " << folder;
        ++checked;
    }
    // Keeps the loop from passing on an empty or half-filled folder.
    EXPECT_GE(checked, 4);
}

} // namespace
} // namespace krel::test
