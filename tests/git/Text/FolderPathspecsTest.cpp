/*
 * Runs selections against one fixed listing and checks the pathspecs they shrink to: the outermost
 * folder whose listed files are all chosen replaces them, and other paths stay as given. Order of
 * the result counts too.
 */
#include "Git/Text/FolderPathspecs.h"

#include <gtest/gtest.h>

namespace krel {
namespace {

TEST(FolderPathspecs, AFolderStandsForItsFilesOnlyWhereAllItsListedFilesAreChosen)
{
    const QStringList listed{"docs",     "docs/a",   "docs/b",      "src/x/1", "src/x/2",
                             "src/y/1",  "top",      "d*/m",        "dz/m"};
    const struct {
        const char* name;
        QStringList chosen;
        QStringList pathspecs;
    } cases[] = {
        {"whole folder", {"docs/a", "docs/b"}, {"docs/"}},
        {"a file beside the folder of the same name stays a file", {"docs", "docs/a", "docs/b"}, {"docs", "docs/"}},
        {"part of a folder", {"docs/a"}, {"docs/a"}},
        {"the outermost covered folder", {"src/x/1", "src/x/2", "src/y/1"}, {"src/"}},
        {"an inner folder when the outer one is not covered", {"src/x/1", "src/x/2"}, {"src/x/"}},
        {"magic characters are only names", {"d*/m"}, {"d*/"}},
        {"an unlisted path in a covered folder goes with it", {"docs/a", "docs/b", "docs/c"}, {"docs/"}},
        {"an unlisted path elsewhere stays", {"new/n"}, {"new/n"}},
        {"top-level files stay files", {"top"}, {"top"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folderPathspecs(c.chosen, listed), c.pathspecs) << c.name;
}

} // namespace
} // namespace krel
