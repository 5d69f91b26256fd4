#pragma once

#include "Accounts/Login/LoginSheet.h"

namespace krel {

// Signs in to Bitbucket in the browser (once the application has an OAuth consumer) or with the
// user's e-mail address and an API token.
class BitbucketLoginController : public LoginSheet {
    Q_OBJECT
public:
    static ServiceEndpoints defaultEndpoints();

    explicit BitbucketLoginController(AccountPtr account, QWidget* parent = nullptr,
                                      ServiceEndpoints endpoints = defaultEndpoints());

    QPointer<QComboBox> authenticationTypePopUpButton;
    QPointer<QWidget> accessTokenContainer;
    QPointer<QLineEdit> emailTextField;
    QPointer<QLineEdit> passwordSecureTextField;

    bool isInputValid() const override;
    void refresh(bool keepInput) override;
    void submit() override;

private:
    void updateAuthenticationTypeControls();

    ServiceEndpoints endpoints_;
};

} // namespace krel
