#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace krel {

// The legal notice held in the application's resources ("Legal"), shown unchanged.
class LegalInfoController : public QDialog {
    Q_OBJECT
public:
    explicit LegalInfoController(QWidget* parent = nullptr);

    QPlainTextEdit* legalInfoTextView() const { return legalInfoTextView_; }
    // The resource's text; empty when it is missing or unreadable.
    static QString legalText();

private:
    QPlainTextEdit* legalInfoTextView_;
};

} // namespace krel
