#pragma once

#include "Git/History/RevisionSearchQuery.h"
#include "platform/ExpandedOutlineViewItem.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace krel {

class GitModule;

// What the application remembers about one repository, kept as one JSON object in
// "krel-settings" inside its git directory. Shared between the main thread and refresh jobs,
// so every read, change and save goes through the object's lock.
class RepositorySettings {
public:
    static constexpr const char* fileName = "krel-settings";

    // A message typed while amending, with the commit it was typed for: it stands only while
    // that commit is still HEAD, and leaves the draft for a new commit as it was.
    struct AmendDraft {
        QString sha;
        QString message;
        friend bool operator==(const AmendDraft&, const AmendDraft&) = default;
    };

    struct Values {
        QString draftMessage;
        std::optional<AmendDraft> amendDraft;
        std::optional<QList<ExpandedOutlineViewItem>> expandedSidebarItems;
        QList<RevisionSearchQuery> recentRevisionSearchQueries;
        std::optional<QString> signingKey;
        bool signOff = false;
        QStringList pinnedReferences;
        QStringList filterReferences;
        QStringList hiddenReferences;
        qint64 tabWidth = 4;
        bool hideTags = false;
        bool hideStashes = false;
        bool showBugtrackerLinks = true;
        bool trustSharedCommands = false;
        // SHA-256 of the shared commands file the trust was given for; trust lapses when it changes.
        std::optional<QString> trustedSharedCommandsDigest;
        std::optional<QString> recentRemote;
        std::optional<QString> pushLastCustomRefspec;
        std::optional<QString> leanBranchingMainBranch;
        bool leanBranchingNoFastForward = false;
        bool hideUntrackedFiles = false;
        std::optional<QString> recentNewBranchPrefix;
        // The merge sheet's mode item used last in this repository.
        std::optional<qint64> mergeType;

        friend bool operator==(const Values&, const Values&) = default;
    };

    RepositorySettings() = default;
    explicit RepositorySettings(Values values, QJsonObject unknownKeys = {});

    Values values() const;
    void modify(const std::function<void(Values&)>& change);

    // Absent unless `json` is an object; wrongly typed keys take their defaults.
    static std::optional<RepositorySettings::Values> decode(const QJsonValue& json);
    // Keys this version does not know (written by a newer one), kept for the next save.
    static QJsonObject unknownKeys(const QJsonObject& json);
    std::optional<QByteArray> encode() const;

    // Never fails: a missing file gives defaults; a malformed one is logged and moved aside so
    // the next save cannot destroy what it held.
    static std::unique_ptr<RepositorySettings> load(const GitModule& module);
    static void save(GitModule& module);
    // The typed message: into the message file of the operation in progress (an empty one
    // leaves it), else the draft.
    static void saveDraftMessage(GitModule& module, const QString& message);
    // Keeps (or with none, forgets) the message typed while amending.
    static void saveAmendDraft(GitModule& module, const std::optional<AmendDraft>& draft);

private:
    mutable QMutex mutex_;
    Values values_;
    QJsonObject unknownKeys_;
};

} // namespace krel
