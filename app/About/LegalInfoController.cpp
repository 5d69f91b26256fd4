/*
 * Reads the legal text from the application's resources and shows it in a read-only, plain-text
 * view, so markup in it would appear as characters.
 */
#include "About/LegalInfoController.h"

#include "Appearance/ApplicationResources.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

LegalInfoController::LegalInfoController(QWidget* parent)
    : QDialog(parent), legalInfoTextView_(new QPlainTextEdit(legalText(), this))
{
    setWindowTitle(tr("Legal"));
    legalInfoTextView_->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(legalInfoTextView_);
    layout->addWidget(buttons);
    resize(520, 420);
}

QString LegalInfoController::legalText()
{
    // The resources are loaded ahead of the open, which looks the path up among them.
    loadApplicationResources();
    QFile file(QStringLiteral(":/Legal"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace krel
