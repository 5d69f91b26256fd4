#pragma once

#include "Accounts/Login/ServerTokenLoginSheet.h"

namespace krel {

// Signs in to a Bitbucket Server with an access token.
class BitbucketServerLoginController : public ServerTokenLoginSheet {
    Q_OBJECT
public:
    explicit BitbucketServerLoginController(AccountPtr account, QWidget* parent = nullptr);

protected:
    SignIn signIn(const QUrl& url, const Secret& token) const override;
};

} // namespace krel
