#pragma once

#include "Git/Settings/BugtrackerLinkDefinition.h"
#include "Jobs/JobMonitor.h"

#include <QList>
#include <QString>

namespace krel {

// A stretch of a message that links to an issue.
struct BugtrackerLink {
    qsizetype start = 0; // UTF-16 units, half-open
    qsizetype end = 0;
    QString url;
    friend bool operator==(const BugtrackerLink&, const BugtrackerLink&) = default;
};

// The issue-tracker rules of a repository, in the order they were read.
class BugtrackerCollection {
public:
    BugtrackerCollection() = default;
    explicit BugtrackerCollection(QList<BugtrackerLinkDefinitionPtr> bugtrackers) : bugtrackers_(std::move(bugtrackers)) {}

    const QList<BugtrackerLinkDefinitionPtr>& bugtrackers() const { return bugtrackers_; }

    // The links of `text`, without overlaps: where rules or matches overlap, the later one wins.
    // Runs the repository's expressions, so callers on the GUI thread use linksAsync().
    // `enabled` is the "showBugtrackerHyperlinks" user default, read by the caller at each call.
    QList<BugtrackerLink> links(const QString& text, bool enabled, const LimitedRegex::CancelCheck& isCanceled = {}) const;
    // links() on a worker thread, handed to `deliver` on the GUI thread unless `context` is gone or
    // the returned monitor was cancelled first; its cancel also stops the matching.
    std::shared_ptr<krel::JobMonitor> linksAsync(const QString& text, bool enabled, QObject* context,
                                                 std::function<void(const QList<BugtrackerLink>&)> deliver) const;

    friend bool operator==(const BugtrackerCollection& a, const BugtrackerCollection& b);

private:
    QList<BugtrackerLinkDefinitionPtr> bugtrackers_;
};

} // namespace krel
