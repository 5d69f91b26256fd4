#pragma once

// A test repository's references, HEAD and branch configuration read the way the application
// reads them: references and HEAD through the core, the branch sections from git's config.

#include "CoreBindings/References/BtHeadRecord.h"
#include "CoreBindings/References/BtReferenceList.h"
#include "GitValues/GitConfigSection.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <optional>

namespace krel::test {

inline krel::ReferenceStorage::Table readTable(const TestRepo& repo)
{
    const auto references = krel::BtReferenceList::read(QString::fromStdString(repo.gitDir()), false);
    EXPECT_TRUE(references.ok());
    return references.ok() ? references.value().table() : krel::ReferenceStorage::Table{};
}

inline std::optional<krel::Head> readHead(const TestRepo& repo)
{
    const auto head = krel::BtHeadRecord::read(QString::fromStdString(repo.gitDir()));
    return head.ok() ? std::optional<krel::Head>(head.value()) : std::nullopt;
}

// The repository's "branch.*" configuration as sections, one per branch in file order.
inline QList<krel::GitConfigSection> branchSections(TestRepo& repo)
{
    QList<krel::GitConfigSection> sections;
    const auto result = repo.tryGit({"config", "--local", "--get-regexp", "^branch\\."});
    for (const auto& line : splitLines(result.out)) {
        const QString text = QString::fromStdString(line);
        const qsizetype space = text.indexOf(u' ');
        const QString key = text.left(space);
        const QString branch = key.mid(7, key.lastIndexOf(u'.') - 7);
        if (sections.isEmpty() || sections.last().subSection != branch)
            sections.append({"branch", branch, {}});
        sections.last().variables.append({key.mid(key.lastIndexOf(u'.') + 1), text.mid(space + 1)});
    }
    return sections;
}

} // namespace krel::test
