/*
 * Reads an object store's info/alternates file into a list of directories, in file order. A
 * missing file gives an empty optional, a file without entries an empty list.
 */
#include "object_db/alternates.h"

#include "utils/mapped_file.h"
#include "utils/text.h"
#include "utils/whole_file.h"

namespace bt {

Result<std::optional<std::vector<std::string>>> read_alternates_file(const std::string& objectsDir)
{
    const std::string path = join_path(objectsDir, "info/alternates");
    auto file = read_file_if_exists(path, AlternatesFile);
    if (!file.ok())
        return std::move(file).error().context("read alternates in '" + objectsDir + "'");
    if (!*file)
        return std::optional<std::vector<std::string>>();
    const std::string& text = **file;

    std::vector<std::string> dirs;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        // The last line may lack its newline; start then becomes size + 1, which ends the loop.
        if (nl == std::string::npos)
            nl = text.size();
        const std::string_view raw(text.data() + start, nl - start);
        start = nl + 1;
        // Checked before comments are skipped, so invalid UTF-8 in a comment line also fails the
        // whole read.
        if (auto err = validate_utf8(raw))
            return Error(err->message()).context("read alternates in '" + objectsDir + "'");
        const std::string_view line = trim_trailing_unicode_whitespace(raw);
        if (line.empty() || line.front() == '#')
            continue;
        dirs.push_back(line.front() == '/' ? std::string(line) : join_path(objectsDir, line));
    }
    return std::optional<std::vector<std::string>>(std::move(dirs));
}

} // namespace bt
