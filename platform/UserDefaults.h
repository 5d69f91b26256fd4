#pragma once

#include "platform/ExpandedOutlineViewItem.h"
#include "platform/GitInstanceType.h"
#include "platform/MergeTool.h"
#include "platform/PreferenceKey.h"

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QVariant>

#include <memory>
#include <optional>
#include <type_traits>

namespace krel {

// The application's global settings: an INI store read and written through the typed keys of
// PreferenceKey, with a change signal per key. Safe to use from any thread.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // The user's store (organisation "Vastrimond", application "Krel").
    static UserDefaults& standard();
    // A store in the given INI file.
    explicit UserDefaults(const QString& iniPath, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The stored value, else the key's fallback (also for a stored value that does not convert).
    template <class T>
    T value(const Preference<T>& preference) const;
    template <class T>
    bool contains(const Preference<T>& preference) const; // stored, not merely a fallback
    // No value (of an optional type) removes the key.
    template <class T>
    void set(const Preference<T>& preference, const std::type_identity_t<T>& value);
    template <class T>
    void remove(const Preference<T>& preference);

    // A selected git that is missing (an unmounted volume, an uninstalled Homebrew) is replaced
    // by the internal git for this run only; the user's choice stays stored.
    GitInstanceType gitInstance() const;
    void setGitInstance(const GitInstanceType& instance);
    static QString executablePath(const GitInstanceType& instance);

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
    struct ToolKeys;
    static const ToolKeys mergeToolKeys;
    static const ToolKeys diffToolKeys;
    MergeTool readTool(const ToolKeys& keys) const;
    void writeTool(const MergeTool& tool, const ToolKeys& keys);
    QVariant stored(QLatin1String key) const;
    void store(QLatin1String key, const QVariant& value);
    void warnOnce(const QString& message) const;

    mutable QMutex mutex_;
    std::unique_ptr<QSettings> settings_;
    mutable QSet<QString> warned_;
};

} // namespace krel
