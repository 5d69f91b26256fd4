#pragma once

#include "QuickLaunch/Providers/CommandProvider.h"

#include <QStringList>

namespace krel {
class Remote;

// The references of one kind for a reference, tag or branch argument, the pinned ones repeated
// in a section of their own on top. A branch argument tagged with a Remote lists only the
// branches of that remote.
class ReferenceCommandProvider : public CommandProvider {
public:
    // `references` in display order; `pinned` their full names.
    ReferenceCommandProvider(const QList<ReferencePtr>& references, const QStringList& pinned,
                             const CommandDescriptor::Argument& argument);

    CommandDescriptor::ArgumentType type() const override { return type_; }
    void filter(const QString& query) override;

    // A local branch belongs to a remote when it tracks no remote-tracking branch or one of
    // exactly that remote.
    static bool belongsTo(const ReferencePtr& reference, const Remote& remote);
    static CommandProviderItem item(const ReferencePtr& reference);
    // The references whose names match, best first.
    static std::vector<ReferencePtr> matching(const QString& query, const std::vector<ReferencePtr>& references);

private:
    CommandDescriptor::ArgumentType type_;
    std::vector<ReferencePtr> allReferences_;
    std::vector<ReferencePtr> pinnedReferences_;
    QString headerString_;
};

} // namespace krel
