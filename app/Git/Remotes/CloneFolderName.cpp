/*
 * Derives a folder name by narrowing a window over the address from both ends, taking the last
 * component of what remains, and then tidying its blanks. The order matters: trailing slashes must
 * go before the ".git" tests can see the suffix.
 */
#include "Git/Remotes/CloneFolderName.h"

namespace krel {

namespace {

// git's own idea of a blank: not the vertical tab or form feed.
bool isGitSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

std::optional<QString> cloneFolderName(const QString& url)
{
    qsizetype start = url.indexOf(QLatin1String("://"));
    start = start < 0 ? 0 : start + 3;
    // The user part ends at the host's last '@'.
    for (qsizetype at = start; at < url.size() && url[at] != u'/'; ++at)
        if (url[at] == u'@')
            start = at + 1;
    qsizetype end = url.size();
    while (end > start && (url[end - 1] == u'/' || isGitSpace(url[end - 1])))
        --end;
    // Handles an address that ends in a "/.git" directory: "team/repo/.git" becomes "team/repo". A
    // suffix as in "repo.git" is cut further down.
    if (end - start > 5 && url[end - 5] == u'/' && QStringView(url).sliced(end - 4, 4) == u".git") {
        end -= 5;
        while (end > start && url[end - 1] == u'/')
            --end;
    }
    QStringView rest = QStringView(url).sliced(start, end - start);
    // "host:port" alone names the host.
    if (!rest.contains(u'/') && rest.contains(u':')) {
        // Finds where the trailing ASCII digits start: "host:8080" becomes "host", while
        // "host:repo" stays whole and yields "repo" below.
        qsizetype digits = rest.size();
        while (digits > 0 && rest[digits - 1].isDigit() && rest[digits - 1].unicode() < 128)
            --digits;
        if (digits > 0 && rest[digits - 1] == u':')
            rest = rest.first(digits - 1);
    }
    qsizetype last = rest.size();
    while (last > 0 && rest[last - 1] != u'/' && rest[last - 1] != u':')
        --last;
    QStringView name = rest.sliced(last);
    if (name.endsWith(u".git"))
        name.chop(4);
    if (name.isEmpty())
        return std::nullopt;
    QString folder;
    // True at the start and after a blank, so a run adds one space at most.
    bool blank = true; // drops leading blanks
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            c = u' ';
        if (isGitSpace(c)) {
            if (blank)
                continue;
            blank = true;
        } else {
            blank = false;
        }
        folder += c;
    }
    // Runs are already single, so at most one blank is left at the end.
    if (blank && !folder.isEmpty())
        folder.chop(1);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace krel
