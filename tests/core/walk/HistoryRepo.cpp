/*
 * Builds the repository that the history tests share, and converts between hex ids and the C API's
 * BtOid. The steps of makeHistoryRepo() depend on their order: branches start at the commit
 * checked out at that moment, and what happens after pack-refs leaves loose refs beside the packed
 * ones.
 */
#include "core/walk/HistoryRepo.h"

#include "utils/oid.h"

namespace krel::test {

namespace {

void commitAs(TestRepo& repo, const std::string& author, const std::string& message)
{
    // These commits change no file, which git refuses without --allow-empty.
    repo.git({"commit", "-q", "--allow-empty", "--author=" + author, "-m", message});
}

} // namespace

TestRepo makeHistoryRepo()
{
    TestRepo repo;
    repo.write(".mailmap", "Proper Name <proper@krel.invalid> <old@krel.invalid>\n"
                           "Ann Lee <ann@krel.invalid>\n");
    repo.commit("root commit\n\nwith a body", {{"a.txt", "1"}});
    commitAs(repo, "Old Name <old@krel.invalid>", "second");
    repo.tag("v0.1");
    repo.branch("topic");
    repo.branch("third");
    // The address differs in case from the .mailmap entry, which git matches regardless of case.
    commitAs(repo, "ann <ANN@krel.invalid>", "third on main");
    repo.branch("feature");
    repo.checkout("feature");
    repo.commitFile("f.txt", "f1", "feature one");
    commitAs(repo, "Bob <bob@krel.invalid>", "feature two");
    repo.checkout("topic");
    repo.commitFile("t.txt", "t", "topic work");
    repo.checkout("third");
    repo.commitFile("x.txt", "x", "third work");
    repo.checkout("main");
    repo.merge({"feature"}, "Merge feature");
    repo.annotatedTag("v1.0", "release 1.0");
    repo.git({"tag", "-a", "v1.0-nested", "-m", "tag of a tag", "v1.0"});
    repo.merge({"topic", "third"}, "Octopus merge");
    // Byte 0xE9 is "é" in ISO-8859-1 but not valid UTF-8 here; the setting makes git record the
    // encoding in the commit.
    repo.git({"-c", "i18n.commitEncoding=ISO-8859-1", "commit", "-q", "--allow-empty",
              "--author=Ren\xe9 <rene@krel.invalid>", "-m", "caf\xe9 au lait"});
    repo.git({"update-ref", "refs/remotes/origin/main", "HEAD~2"});
    // main and feature both gain commits after this, so their packed entries become outdated and
    // the loose refs hold the current ids.
    repo.git({"pack-refs", "--all"});
    repo.commitFile("a.txt", "2", "after packing");
    repo.tag("loose-light");
    repo.annotatedTag("loose-annotated", "annotated and loose", "HEAD~1");
    repo.checkout("feature");
    repo.commitFile("f.txt", "f3", "feature three");
    repo.checkout("main");
    repo.write("a.txt", "stashed 1");
    repo.stash("first stash");
    repo.write("a.txt", "stashed 2");
    // refs/stash now points at this stash; the first one is kept only through the reflog.
    repo.stash("second stash");
    return repo;
}

// The parse result is used unchecked, so hex must be a valid id.
BtOid btOid(const std::string& hex) { return bt::oid_to_bt(*bt::parse_oid(hex)); }

std::string hexOf(const BtOid& oid) { return bt::format_oid_hex(bt::oid_from_bt(oid)); }

std::vector<BtOid> btOids(const std::vector<std::string>& hexes)
{
    std::vector<BtOid> out;
    for (const auto& h : hexes)
        out.push_back(btOid(h));
    return out;
}

std::vector<std::string> allRefTips(TestRepo& repo)
{
    return repo.lines({"for-each-ref", "--format=%(if)%(*objectname)%(then)%(*objectname)%(else)%(objectname)%(end)",
});
}

} // namespace krel::test
