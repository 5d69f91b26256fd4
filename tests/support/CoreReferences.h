#pragma once

// A test repository's references, HEAD and branch configuration read the way the application
// reads them: references and HEAD through the core, the branch sections from git's config.

#include "Git/GitConfigSection.h"
#include "Git/Head.h"
#include "Git/ReferenceStorage.h"
#include "bt.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <optional>

namespace krel::test {

inline ReferenceStorage::Table readTable(const TestRepo& repo)
{
    BtReferences refs{};
    const BtResult status = bt_get_references(repo.gitDir().c_str(), false, &refs);
    EXPECT_EQ(status.rawValue, uint32_t(BT_OK));
    if (status.rawValue != BT_OK)
        return {};
    auto table = ReferenceStorage::tableFromCore(refs);
    bt_free_references(&refs);
    return table;
}

inline std::optional<Head> readHead(const TestRepo& repo)
{
    BtHead head{};
    if (bt_get_head(repo.gitDir().c_str(), &head).rawValue != BT_OK)
        return std::nullopt;
    auto value = head.name ? Head::reference(QString::fromUtf8(head.name)) : Head::detached(Sha::fromBt(head.oid));
    bt_free_head(&head);
    return value;
}

// The repository's "branch.*" configuration as sections, one per branch in file order.
inline QList<GitConfigSection> branchSections(TestRepo& repo)
{
    QList<GitConfigSection> sections;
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
