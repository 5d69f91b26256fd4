#include "refs_db/references.h"

#include "utils/read_file.h"
#include "utils/sip_hash.h"
#include "utils/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace bt {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool hasPrefix(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

Status readLooseFile(const std::string& gitDir, const std::string& path, std::string_view fileName, const PeelTag& peel,
                     std::vector<Reference>& out)
{
    if (!fileName.empty() && isUtf8(fileName)) {
        if (fileName.front() == '.' || (fileName.size() >= 5 && fileName.ends_with(".lock")))
            return success();
    }
    auto bytes = read_file(path);
    if (!bytes.ok() || !isUtf8(*bytes))
        return success();
    const std::string_view content = trimTrailingUnicodeWhitespace(*bytes);
    if (content.size() >= 5 && hasPrefix(content, "ref: "))
        return success();
    auto oid = parseOid(content);
    if (!oid.ok())
        return Error(std::move(oid).error()).context("parse oid in '" + path + "'");
    if (!isUtf8(path))
        return success();
    std::string name = path.substr(gitDir.size() + 1);
    std::replace(name.begin(), name.end(), '\\', '/');
    Reference ref{std::move(name), *oid, {}};
    if (ref.name.size() >= 10 && hasPrefix(ref.name, "refs/tags/")) {
        auto target = peel(ref.oid);
        if (!target.ok())
            return Error(std::move(target).error()).context("find loose tag target for '" + ref.name + "'");
        if (*target != ref.oid)
            ref.tagOid = ref.oid;
        ref.oid = *target;
    }
    out.push_back(std::move(ref));
    return success();
}

Result<std::vector<Reference>> readLooseRefs(const std::string& gitDir, const PeelTag& peel)
{
    const std::string root = gitDir + "/refs";
    DirHandle top(opendir(root.c_str()));
    if (!top)
        return Error(std::string(std::strerror(errno)) + " (os error " + std::to_string(errno) + ")")
            .context("read files in '" + gitDir + "/refs'");
    std::vector<std::pair<DirHandle, std::string>> stack;
    stack.emplace_back(std::move(top), root);
    std::vector<Reference> out;
    while (!stack.empty()) {
        DIR* dir = stack.back().first.get();
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            stack.pop_back();
            continue;
        }
        const std::string_view fileName = entry->d_name;
        if (fileName == "." || fileName == "..")
            continue;
        const std::string path = stack.back().second + "/" + std::string(fileName);
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (DirHandle sub{opendir(path.c_str())})
                stack.emplace_back(std::move(sub), path);
        } else if (S_ISREG(st.st_mode)) {
            BT_TRY(readLooseFile(gitDir, path, fileName, peel, out));
        }
    }
    return out;
}

// The hexadecimal id of the first 40 bytes, or nothing when a digit is malformed.
std::optional<Oid> packedId(std::string_view line)
{
    auto oid = parseOid(line.substr(0, 40));
    if (!oid.ok())
        return std::nullopt;
    return *oid;
}

Result<std::vector<Reference>> readPackedRefs(const std::string& gitDir)
{
    std::vector<Reference> out;
    const std::string path = gitDir + "/packed-refs";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return out;
    auto bytes = read_file(path);
    if (!bytes.ok())
        return std::move(bytes).error().context("read packed-refs file at '" + path + "'");
    out.reserve(512);
    const std::string_view text = *bytes;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (line.empty())
            continue;
        if (line.front() == '#') {
            constexpr std::string_view header = "# pack-refs with: ";
            if (hasPrefix(line, header)) {
                const std::string_view traits = line.substr(header.size());
                if (auto err = validateUtf8(traits))
                    return Error(err->message()).context("validate header");
                if (traits.find("fully-peeled") == std::string_view::npos)
                    return Error("Unsupported packed-refs format. Missing 'fully-peeled' header").context("validate header");
            }
            continue;
        }
        if (line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() < 41)
            continue;
        if (line.front() == '^') {
            auto peeled = packedId(line.substr(1));
            if (peeled && !out.empty()) {
                Reference& last = out.back();
                if (last.oid != *peeled)
                    last.tagOid = last.oid;
                last.oid = *peeled;
            }
            continue;
        }
        auto oid = packedId(line);
        if (!oid || line[40] != ' ')
            continue;
        out.push_back(Reference{decodeText(line.substr(41)), *oid, {}});
    }
    return out;
}

void sortByName(std::vector<Reference>& refs)
{
    std::stable_sort(refs.begin(), refs.end(), [](const Reference& a, const Reference& b) { return a.name < b.name; });
}

std::vector<Reference> mergeLooseFirst(std::vector<Reference> loose, std::vector<Reference> packed)
{
    std::vector<Reference> out;
    out.reserve(loose.size() + packed.size());
    size_t i = 0, j = 0;
    while (i < loose.size() || j < packed.size()) {
        if (j == packed.size() || (i < loose.size() && loose[i].name < packed[j].name)) {
            out.push_back(std::move(loose[i++]));
        } else if (i == loose.size() || packed[j].name < loose[i].name) {
            out.push_back(std::move(packed[j++]));
        } else {
            out.push_back(std::move(loose[i++]));
            ++j;
        }
    }
    return out;
}

uint64_t fingerprint(const std::vector<Reference>& refs)
{
    SipHasher13 hasher;
    hasher.writeU64(refs.size());
    for (const auto& ref : refs) {
        hasher.write(ref.name);
        hasher.write(std::string_view("\xFF", 1));
        hasher.write(std::string_view(reinterpret_cast<const char*>(ref.oid.data()), ref.oid.size()));
    }
    return hasher.finish();
}

} // namespace

Result<References> read_references(const std::string& gitDir, bool excludeTags, const PeelTag& peel)
{
    const std::string context = "read references from '" + gitDir + "'";
    auto loose = readLooseRefs(gitDir, peel);
    if (!loose.ok())
        return std::move(loose).error().context("read loose refs").context(context);
    auto packed = readPackedRefs(gitDir);
    if (!packed.ok())
        return std::move(packed).error().context("read packed refs").context(context);
    sortByName(*loose);
    sortByName(*packed);
    References result;
    result.items = mergeLooseFirst(std::move(*loose), std::move(*packed));
    if (excludeTags)
        std::erase_if(result.items, [](const Reference& r) { return hasPrefix(r.name, "refs/tags"); });
    result.hash = fingerprint(result.items);
    return result;
}

} // namespace bt
