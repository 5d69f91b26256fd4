#pragma once

#include "Sheets/LocalChangesSheet.h"
#include "GitValues/Sha.h"
#include "Widgets/Views/GitPointTitle.h"

namespace krel {
class GitPointView;

// Checks out a commit, a revision or the commit of a tag, as a detached HEAD.
class CheckoutRevisionController : public LocalChangesSheet {
    Q_OBJECT
public:
    CheckoutRevisionController(Inputs inputs, AnyGitPoint gitPoint, Sha gitPointSha, QWidget* parent = nullptr);

    QPointer<GitPointView> gitPointView;

    // The short id of a revision, the name of a tag.
    static QString friendlyName(const AnyGitPoint& point);

protected:
    QString targetName() const override { return friendlyName(gitPoint_); }
    Sha targetCommit() const override { return gitPointSha_; }
    QString targetSuffix() const override { return QStringLiteral("' (detached HEAD) "); }
    QString jobName() const override { return "Checkout '" + targetName() + "'"; }
    uint8_t jobFlags() const override { return Job::foreground; }
    void configure(LocalChangesCheckout& checkout, const Handle& handle) const override;

private:
    const AnyGitPoint gitPoint_;
    const Sha gitPointSha_;
};

} // namespace krel
