// Writes a `git fast-import` stream of a synthetic history to standard output: a main line with
// merged side branches, octopus merges, many files, branches, annotated and lightweight tags,
// several authors and a .mailmap that folds some of them together.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Options {
    long commits = 100000;
    long branches = 2000;
    long tags = 2000;
};

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const long value = std::atol(argv[i + 1]);
        if (!std::strcmp(argv[i], "--commits"))
            o.commits = value;
        else if (!std::strcmp(argv[i], "--branches"))
            o.branches = value;
        else if (!std::strcmp(argv[i], "--tags"))
            o.tags = value;
        else {
            std::fprintf(stderr, "usage: %s [--commits N] [--branches N] [--tags N]\n", argv[0]);
            std::exit(2);
        }
    }
    return o;
}

constexpr int kAuthors = 40;
constexpr long kStartTime = 1500000000;

class Stream {
public:
    explicit Stream(FILE* out) : out_(out) {}

    void data(const std::string& text)
    {
        std::fprintf(out_, "data %zu\n", text.size());
        std::fwrite(text.data(), 1, text.size(), out_);
        std::fputc('\n', out_);
    }

    // One commit on `ref` changing one file; parents are marks (0: none).
    long commit(const std::string& ref, long parent, const std::vector<long>& merges, const std::string& subject)
    {
        const long mark = ++lastMark_;
        const long n = mark;
        const int author = int(n % kAuthors);
        const long when = kStartTime + n * 37;
        std::fprintf(out_, "commit %s\nmark :%ld\n", ref.c_str(), mark);
        std::fprintf(out_, "author Dev %d <dev%d@example.com> %ld +0000\n", author, author, when);
        std::fprintf(out_, "committer Dev %d <dev%d@example.com> %ld +0000\n", author, author, when);
        std::string message = subject;
        if (n % 7 == 0)
            message += "\n\nA body that explains the change in a little more detail.\n";
        data(message);
        // Naming the parent makes fast-import reload its tree: only do so when the branch moves.
        if (parent && tips_[ref] != parent)
            std::fprintf(out_, "from :%ld\n", parent);
        tips_[ref] = mark;
        for (long m : merges)
            std::fprintf(out_, "merge :%ld\n", m);
        if (n == 1) {
            std::string mailmap;
            for (int a = 0; a < kAuthors; a += 4)
                mailmap += "Developer " + std::to_string(a) + " <dev" + std::to_string(a) + "@example.com> <dev" +
                           std::to_string(a + 1) + "@example.com>\n";
            std::fprintf(out_, "M 100644 inline .mailmap\n");
            data(mailmap);
        }
        // Most commits keep their parent's tree: history walks are what is measured, and
        // fast-import stays fast enough for millions of commits.
        if (n % 10 == 1) {
            std::fprintf(out_, "M 100644 inline src/dir%ld/file%ld.txt\n", n % 97, n % 1009);
            data("content " + std::to_string(n) + "\n");
        }
        return mark;
    }

    long lastMark() const { return lastMark_; }

private:
    FILE* out_;
    long lastMark_ = 0;
    std::map<std::string, long> tips_;
};

} // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    std::vector<char> buffer(1 << 20);
    std::setvbuf(stdout, buffer.data(), _IOFBF, buffer.size());
    Stream s(stdout);

    std::vector<long> mainline;
    long tip = 0;
    long made = 0;
    while (made < o.commits) {
        const long n = made + 1;
        if (n % 50 == 0 && tip && made + 4 <= o.commits) {
            // A side branch of two commits merged back; every tenth time an octopus of two sides.
            const long fork = tip;
            long side1 = s.commit("refs/heads/side", fork, {}, "Side work " + std::to_string(n));
            side1 = s.commit("refs/heads/side", side1, {}, "More side work " + std::to_string(n));
            std::vector<long> merges{side1};
            made += 2;
            if (n % 500 == 0) {
                merges.push_back(s.commit("refs/heads/side2", fork, {}, "Parallel work " + std::to_string(n)));
                ++made;
            }
            tip = s.commit("refs/heads/main", tip, merges, "Merge side work " + std::to_string(n));
        } else {
            tip = s.commit("refs/heads/main", tip, {}, "Change number " + std::to_string(n));
        }
        ++made;
        mainline.push_back(tip);
    }

    const long count = long(mainline.size());
    for (long b = 0; b < o.branches && count; ++b)
        std::printf("reset refs/heads/feature/topic-%ld\nfrom :%ld\n\n", b, mainline[(b * 7919) % count]);
    for (long t = 0; t < o.tags && count; ++t) {
        const long target = mainline[(t * 104729) % count];
        if (t % 2) {
            std::printf("reset refs/tags/v%ld.%ld\nfrom :%ld\n\n", t / 100, t % 100, target);
        } else {
            std::printf("tag release-%ld\nfrom :%ld\ntagger Release Bot <bot@example.com> %ld +0000\n", t, target,
                        kStartTime + t);
            s.data("Release " + std::to_string(t) + "\n");
        }
    }
    std::printf("reset refs/heads/side\nreset refs/heads/side2\n");
    std::printf("done\n");
    std::fflush(stdout); // before the buffer goes
    return 0;
}
