/*
 * Holds shared fixed values as function-local statics: each is built on the first call, which C++
 * makes safe between threads, and handed out by const reference. A macro generates the URL
 * accessors, while the path and name lists are written out. Only gpgPath() looks at the file
 * system, and it does so on every call, so a gpg installed while the program runs is found.
 */
#include "platform/Consts.h"

#include <QFileInfo>

namespace krel {

// Defines one accessor of Consts, which needs a matching declaration in the class. `text` has to
// be a string literal, because QStringLiteral builds its data at compile time.
#define KREL_CONST_URL(name, text)                                                                                     \
    const QUrl& Consts::name()                                                                                         \
    {                                                                                                                  \
        static const QUrl value(QStringLiteral(text));                                                                 \
        return value;                                                                                                  \
    }

KREL_CONST_URL(websiteUrl, "https://krel.vastrimond.com")
KREL_CONST_URL(issueTrackerUrl, "https://github.com/vastrimond/krel-issues/issues")
KREL_CONST_URL(leanBranchingHelpUrl, "https://github.com/vastrimond/krel-issues/wiki/Lean-Branching")
KREL_CONST_URL(twitterUrl, "https://mastodon.social/@krel")
KREL_CONST_URL(gitHubProfileSettingsUrl, "https://github.com/settings/profile")
KREL_CONST_URL(gitHubApi, "https://api.github.com")
KREL_CONST_URL(bitbucketApi, "https://api.bitbucket.org")
KREL_CONST_URL(gitLabApi, "https://gitlab.com")
KREL_CONST_URL(gitHub, "https://github.com")
KREL_CONST_URL(bitbucket, "https://bitbucket.org")
KREL_CONST_URL(gitLab, "https://gitlab.com")

#undef KREL_CONST_URL

const QString& Consts::brewGitPath()
{
    static const QString path = QStringLiteral("/home/linuxbrew/.linuxbrew/bin/git");
    return path;
}

const QStringList& Consts::gpgPaths()
{
    static const QStringList paths{QStringLiteral("/usr/bin/gpg"), QStringLiteral("/usr/local/bin/gpg"),
                                   QStringLiteral("/home/linuxbrew/.linuxbrew/bin/gpg")};
    return paths;
}

std::optional<QString> Consts::gpgPath()
{
    // The order of gpgPaths() is the preference: with both present, /usr/bin/gpg wins over
    // /usr/local/bin/gpg. A dangling link counts as missing.
    for (const QString& path : gpgPaths())
        if (QFileInfo::exists(path))
            return path;
    return std::nullopt;
}

const QStringList& Consts::referenceLabelBorderColorNames()
{
    // The lambda runs once. Position and number agree: names[0] is "ReferenceLabelBorderColor0"
    // and names[8] ends in 8.
    static const QStringList names = [] {
        QStringList list;
        for (int i = 0; i < 9; ++i)
            list << QStringLiteral("ReferenceLabelBorderColor%1").arg(i);
        return list;
    }();
    return names;
}

const QStringList& Consts::referenceLabelBackgroundColorNames()
{
    // Has the same nine indices as the border names, so one index is valid in both lists.
    static const QStringList names = [] {
        QStringList list;
        for (int i = 0; i < 9; ++i)
            list << QStringLiteral("ReferenceLabelBackgroundColor%1").arg(i);
        return list;
    }();
    return names;
}

} // namespace krel
