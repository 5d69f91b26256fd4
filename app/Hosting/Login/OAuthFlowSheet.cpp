/*
 * Shows the waiting sheet of a browser sign-in: the constructor builds the sheet and its flow,
 * begin() starts that flow, and the flow's finished signal ends the sheet.
 */
#include "Hosting/Login/OAuthFlowSheet.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

OAuthFlowSheet::OAuthFlowSheet(RemoteType kind, std::optional<QString> proposedLogin,
                               OAuthLoopbackFlow::Endpoints endpoints, QWidget* parent)
    : KrelSheetController(parent), flow_(new OAuthLoopbackFlow(kind, std::move(proposedLogin), std::move(endpoints), this))
{
    setWindowTitle(tr("Sign In"));
    auto* layout = new QVBoxLayout(contentView());
    layout->setContentsMargins(20, 20, 20, 10);
    auto* label = new QLabel(tr("Continue in your browser. Krel signs you in once you have allowed it access."),
                             contentView());
    label->setWordWrap(true);
    layout->addWidget(label);
    createStatusRow();
    submitButton->hide();
    cancelButton->setText(tr("Close"));
    setStatus(SheetStatus::inProgress, tr("Waiting for the browser…"));
    // An error ends the sheet with the cancel result too; flow().outcome() and flow().error() tell
    // the two apart.
    connect(flow_, &OAuthLoopbackFlow::finished, this, [this] {
        result = flow_->outcome() == OAuthLoopbackFlow::Outcome::success ? KrelSheetResult::success()
                                                                          : KrelSheetResult::cancel();
        endSheet();
    });
}

void OAuthFlowSheet::begin()
{
    flow_->start();
}

void OAuthFlowSheet::cancel()
{
    // For a pending flow this emits finished at once, so the handler above has run before
    // cancelSheet() is called.
    flow_->cancel();
    cancelSheet();
}

} // namespace krel
