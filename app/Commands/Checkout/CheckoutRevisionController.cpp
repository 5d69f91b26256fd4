/*
 * Builds the sheet for a detached checkout and supplies its single git step. The point to check
 * out is a variant holding either a revision or another git point, and its commit id is kept
 * beside it. That choice shows twice: friendlyName picks the label, and configure picks the text
 * given to git.
 */
#include "Commands/Checkout/CheckoutRevisionController.h"

#include "Git/Commands/Checkout/Checkout.h"
#include "Widgets/Views/GitPointView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

CheckoutRevisionController::CheckoutRevisionController(Inputs inputs, AnyGitPoint gitPoint, Sha gitPointSha,
                                                       QWidget* parent)
    : LocalChangesSheet(std::move(inputs), parent), gitPoint_(std::move(gitPoint)), gitPointSha_(gitPointSha)
{
    messageLabel = makeTitleLabel(tr("Checkout"));
    informativeLabel = new QLabel(tr("Check out a commit as a detached HEAD"), contentView());
    gitPointView = new GitPointView(contentView());
    gitPointView->setGitPoint(gitPoint_);
    column()->addWidget(messageLabel);
    column()->addWidget(informativeLabel);
    column()->addWidget(gitPointView);
    setUpLocalChanges();
    submitButton->setText(QStringLiteral("Checkout"));
}

QString CheckoutRevisionController::friendlyName(const AnyGitPoint& point)
{
    // A null pointer in either alternative gives an empty name instead of a crash.
    if (const auto* revision = std::get_if<RevisionPtr>(&point))
        return *revision ? (*revision)->sha().shortHexString() : QString();
    const auto& gitPoint = std::get<std::shared_ptr<const GitPoint>>(point);
    return gitPoint ? gitPoint->friendlyName() : QString();
}

void CheckoutRevisionController::configure(LocalChangesCheckout& checkout, const Handle&) const
{
    // A tag is checked out by its reference, so that git names it as the place HEAD is detached at.
    const auto* point = std::get_if<std::shared_ptr<const GitPoint>>(&gitPoint_);
    // A point such as a tag yields its object name; a revision, or a null point, falls back to the
    // full hex id. The string is worked out here and copied into the step, which therefore does
    // not read the sheet when it runs.
    const QString target = point && *point ? (*point)->objectName() : gitPointSha_.hexString();
    checkout.steps.push_back({[module = inputs_.gitModule, target](
                                  bool force, const LocalChangesCheckout::Monitor& monitor) {
                                  return git::checkout::detached(*module, target, force, monitor);
                              },
                              QStringLiteral("Checkout…")});
}

} // namespace krel
