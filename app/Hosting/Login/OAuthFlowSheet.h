#pragma once

#include "Hosting/Login/OAuthLoopbackFlow.h"
#include "Sheets/KrelSheetController.h"

namespace krel {

// Waits, with a spinner and Close, while the user signs in in the browser; ends when the flow
// has its token or error, or with cancel when the user closes it.
class OAuthFlowSheet : public KrelSheetController {
    Q_OBJECT
public:
    OAuthFlowSheet(RemoteType kind, std::optional<QString> proposedLogin,
                   OAuthLoopbackFlow::Endpoints endpoints, QWidget* parent = nullptr);

    OAuthLoopbackFlow& flow() { return *flow_; }
    // Starts the flow once the sheet is up.
    void begin();
    void cancel() override;

private:
    OAuthLoopbackFlow* flow_;
};

} // namespace krel
