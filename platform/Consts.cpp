#include "platform/Consts.h"

#include <QFileInfo>
#include <QFontDatabase>

namespace krel {

namespace {

QFont systemFont(double points, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

// The system UI fonts of Linux desktops draw digits at a fixed width already.
QFont digitFont(double points, QFont::Weight weight) { return systemFont(points, weight); }

} // namespace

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
    for (const QString& path : gpgPaths())
        if (QFileInfo::exists(path))
            return path;
    return std::nullopt;
}

QFont Consts::sidebarHeavyFont() { return digitFont(13, QFont::Black); }
QFont Consts::sidebarFont() { return digitFont(13, QFont::Normal); }

QFont Consts::messageEditorFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(11);
    return font;
}

QFont Consts::monospacedDigitFont() { return digitFont(12, QFont::Normal); }
QFont Consts::monospacedDigitSemiboldFont() { return digitFont(12, QFont::DemiBold); }
QFont Consts::monospacedDigitBoldFont() { return digitFont(12, QFont::Bold); }
QFont Consts::smallSystemFont() { return systemFont(10, QFont::Normal); }

const QList<QColor>& Consts::graphColors()
{
    static const QList<QColor> colors{{255, 149, 2},  {255, 204, 0},   {255, 59, 48},
                                      {162, 132, 94}, {100, 218, 56},  {28, 173, 248},
                                      {203, 115, 225}, {142, 142, 145}, {255, 41, 104}};
    return colors;
}

const QList<QPair<QColor, QColor>>& Consts::avatarGradients()
{
    static const QList<QPair<QColor, QColor>> gradients{
        {QColor(55, 159, 239), QColor(117, 212, 250)}, {QColor(210, 114, 232), QColor(223, 163, 241)},
        {QColor(249, 169, 104), QColor(251, 203, 120)}, {QColor(250, 84, 107), QColor(249, 137, 99)},
        {QColor(88, 202, 107), QColor(170, 220, 145)}};
    return gradients;
}

const QStringList& Consts::referenceLabelBorderColorNames()
{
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
    static const QStringList names = [] {
        QStringList list;
        for (int i = 0; i < 9; ++i)
            list << QStringLiteral("ReferenceLabelBackgroundColor%1").arg(i);
        return list;
    }();
    return names;
}

} // namespace krel
