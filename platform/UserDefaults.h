#pragma once

#include "platform/ExpandedOutlineViewItem.h"
#include "platform/GitInstanceType.h"
#include "platform/MergeTool.h"
#include "platform/PreferenceKey.h"

#include <QFont>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QVariant>

#include <memory>
#include <optional>

namespace krel {

// The application's global settings: an INI store with defaults registered in memory at each
// start, typed accessors and a change signal per key. Safe to use from any thread.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // The user's store (organisation "Vastrimond", application "Krel").
    static UserDefaults& standard();
    // A store in the given INI file.
    explicit UserDefaults(const QString& iniPath, QObject* parent = nullptr);
    ~UserDefaults() override;

    static QVariantMap applicationDefaults();
    void registerApplicationDefaults();
    void registerDefaults(const QVariantMap& defaults);

    // The stored value, else the registered default, else an invalid value.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const; // stored, not merely registered
    // Stored values that do not convert read as the registered default (false, 0 without one).
    bool boolValue(const QString& key) const;
    int intValue(const QString& key) const;
    double doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QStringList> stringListValue(const QString& key) const;

    // An invalid value removes the key.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void set(const QVariant& value, PreferenceKey key);

    // A selected git that is missing (an unmounted volume, an uninstalled Homebrew) is replaced
    // by the internal git for this run only; the user's choice stays stored.
    GitInstanceType gitInstance() const;
    void setGitInstance(const GitInstanceType& instance);
    static QString executablePath(const GitInstanceType& instance);

    // Main thread only: needs the font database.
    QFont diffFont();
    void setDiffFont(const QFont& font);

    MergeTool externalMergeTool() const;
    void setExternalMergeTool(const MergeTool& tool);
    MergeTool externalDiffTool() const;
    void setExternalDiffTool(const MergeTool& tool);

    std::optional<QList<ExpandedOutlineViewItem>> expandedRepositoryManagerItems() const;
    void setExpandedRepositoryManagerItems(const std::optional<QList<ExpandedOutlineViewItem>>& items);

    std::optional<QString> recentPatchDirectory() const;
    void setRecentPatchDirectory(const std::optional<QString>& folder);

    std::optional<bool> enableRemoteServiceNotifications() const;

signals:
    void valueChanged(const QString& key);

private:
    explicit UserDefaults(std::unique_ptr<QSettings> settings);
    MergeTool readTool(const QString& codeKey, const QString& pathKey, const QString& argumentsKey) const;
    void writeTool(const MergeTool& tool, const QString& codeKey, const QString& pathKey, const QString& argumentsKey);
    void warnOnce(const QString& message) const;

    mutable QMutex mutex_;
    std::unique_ptr<QSettings> settings_;
    QVariantMap defaults_;
    mutable QSet<QString> warned_;
    std::optional<QFont> diffFont_;
};

} // namespace krel
