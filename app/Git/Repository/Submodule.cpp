/*
 * Lists the submodules of a ".gitmodules" file by running git's config command on it and folding
 * the flat key and value entries back into one Submodule per section. The work tree is then
 * checked for each one found, and the list is sorted by path with a natural comparison.
 */
#include "Git/Repository/Submodule.h"

#include "Runs/GitRequest.h"

#include <QFileInfo>

#include <algorithm>

namespace krel {

namespace {

// Case-insensitive, runs of digits compared by their value, no locale.
int compareNatural(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            QStringView x = QStringView(a).mid(i, ei - i), y = QStringView(b).mid(j, ej - j);
            // Leading zeros carry no value, but one digit stays so that "000" still reads as 0.
            while (x.size() > 1 && x[0] == u'0')
                x = x.mid(1);
            while (y.size() > 1 && y[0] == u'0')
                y = y.mid(1);
            // Without leading zeros the longer run is the larger number, so "lib9" sorts before
            // "lib10" and no run can overflow an integer.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (int c = x.compare(y))
                return c;
            i = ei;
            j = ej;
            continue;
        }
        const char16_t x = a[i].toCaseFolded().unicode(), y = b[j].toCaseFolded().unicode();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // At least one string is used up here: the one with text left sorts after its prefix, and 0
    // means equal, as for "a01" and "A1".
    return (i < a.size()) - (j < b.size());
}

} // namespace

krel::GitResult<std::vector<Submodule>> Submodule::load(const QString& gitmodulesFile)
{
    const QFileInfo file(gitmodulesFile);
    if (!file.exists())
        return std::vector<Submodule>{};
    // git's own configuration parser, so quoting and escapes read exactly as git reads them
    krel::GitRequest request;
    request.currentDir = file.absolutePath();
    // With --null each entry ends in a NUL and a newline parts key from value, so a value may
    // itself hold newlines.
    request.command = QStringList{"config", "--file", file.absoluteFilePath(), "--null", "--list"};
    const krel::GitResponse response = request.run({.silent = true});
    if (!response.ok())
        return response.error();
    std::vector<Submodule> out;
    QString currentSection;
    std::optional<Submodule> current;
    auto finish = [&] {
        // A section that never gave a path is dropped.
        if (current && !current->path.isNull())
            out.push_back(*current);
        current.reset();
    };
    for (const QString& entry : response.value().stdoutText.split(QChar(u'\0'))) {
        const qsizetype newline = entry.indexOf(u'\n');
        const QString key = newline < 0 ? entry : entry.left(newline);
        const QString value = newline < 0 ? QString() : entry.mid(newline + 1);
        // The subsection name may hold dots itself: "submodule.libs/a.b.path" splits at the last
        // dot into section "submodule.libs/a.b" and name "path".
        const qsizetype firstDot = key.indexOf(u'.'), lastDot = key.lastIndexOf(u'.');
        // Also skips the empty piece after the final NUL.
        if (firstDot < 0)
            continue;
        const QString section = key.left(lastDot);
        if (section != currentSection) {
            finish();
            currentSection = section;
            // Other sections leave current empty, so their keys are passed over below.
            if (key.left(firstDot) == QLatin1String("submodule"))
                current = Submodule{QString(), true};
        }
        if (!current)
            continue;
        const QString name = key.mid(lastDot + 1);
        if (name == QLatin1String("path"))
            current->path = value;
        else if (name == QLatin1String("active") && value == QLatin1String("false"))
            current->isActive = false;
    }
    // No further entry follows to close the last section.
    finish();
    // Either a file or a folder named ".git" counts.
    for (Submodule& submodule : out)
        submodule.isInitialized = QFileInfo::exists(file.absolutePath() + u'/' + submodule.path + QStringLiteral("/.git"));
    std::stable_sort(out.begin(), out.end(),
                     [](const Submodule& a, const Submodule& b) { return compareNatural(a.path, b.path) < 0; });
    return out;
}

} // namespace krel
