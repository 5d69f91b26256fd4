#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace krel {

// Fixed values several parts of the application share. Each is made once, on first use. The fonts
// and colours are in DesignConsts.
class Consts {
public:
    static const QUrl& websiteUrl();
    static const QUrl& issueTrackerUrl();
    static const QUrl& leanBranchingHelpUrl();
    static const QUrl& twitterUrl();
    static const QUrl& gitHubProfileSettingsUrl();

    // Git
    static const QString& brewGitPath();
    static const QStringList& gpgPaths();
    // The first of gpgPaths() at which a file exists, else nothing.
    static std::optional<QString> gpgPath();

    // Names of the named colours of the reference labels, index 0 to 8.
    static const QStringList& referenceLabelBorderColorNames();
    static const QStringList& referenceLabelBackgroundColorNames();

    // Services
    static const QUrl& gitHubApi();
    static const QUrl& bitbucketApi();
    static const QUrl& gitLabApi();
    static const QUrl& gitHub();
    static const QUrl& bitbucket();
    static const QUrl& gitLab();
};

} // namespace krel
