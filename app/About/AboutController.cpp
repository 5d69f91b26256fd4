/*
 * Builds the About dialog once, in its constructor, from the application's version, the site
 * constant and today's date. The widgets get this dialog as parent, so Qt frees them with it. A
 * later click on the legal reference runs showLegalInfo, which puts a child dialog in front.
 */
#include "About/AboutController.h"

#include "About/LegalInfoController.h"
#include "Appearance/Theme.h"
#include "Widgets/TextFields/HyperlinkTextField.h"
#include "Widgets/Layout/WindowCloseKeys.h"
#include "Widgets/TextFields/ReferenceTextField.h"
#include "platform/Consts.h"

#include <QCalendar>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

AboutController::AboutController(QWidget* parent)
    : QDialog(parent),
      versionTextField_(new QLabel(this)),
      websiteTextField_(new HyperlinkTextField(QString(), this)),
      copyrightLabel_(new QLabel(this)),
      legalReferenceLabel_(new ReferenceTextField(this))
{
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(tr("About Krel"));
    // Closing deletes the dialog, so it must live on the heap, and a caller that keeps a pointer
    // past the close needs one that notices, such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    closeWithKeys(this, false);

    auto* name = new QLabel(QStringLiteral("Krel"), this);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    name->setFont(nameFont);

    const QString version = QCoreApplication::applicationVersion();
    versionTextField_->setText("Version " + version);
    versionTextField_->setVisible(!version.isEmpty());

    const QUrl website = krel::Consts::websiteUrl();
    websiteTextField_->setText(websiteTextField_->attributedLink(website.host(), website));
    websiteTextField_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    websiteTextField_->setOpenExternalLinks(true);

    copyrightLabel_->setText(copyrightText(QDate::currentDate().year(QCalendar(QCalendar::System::Gregorian))));

    const QFont small(QFont().family(), 10);
    legalReferenceLabel_->setText(tr("Legal Notice"));
    legalReferenceLabel_->setNormalFontAttributes({small, Theme::shared().filehistoryReferenceTextColor, false});
    legalReferenceLabel_->setHoveredFontAttributes({small, Theme::shared().hyperlinkTextColor, true});
    connect(legalReferenceLabel_, &ReferenceTextField::clicked, this, &AboutController::showLegalInfo);

    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    // The element type is spelled out because the pointers have different classes, from which a
    // braced list cannot deduce one.
    for (QWidget* widget : std::initializer_list<QWidget*>{name, versionTextField_, websiteTextField_, copyrightLabel_,
                                                           legalReferenceLabel_})
        layout->addWidget(widget, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(close, 0, Qt::AlignHCenter);
}

QString AboutController::copyrightText(int year)
{
    return QStringLiteral("Copyright © %1 Vastrimond. All rights reserved.").arg(year);
}

// Replaces a sheet that is still there instead of stacking a second one. The sheet deletes itself
// on close, which resets the QPointer to null, so the test below does not reach a freed dialog.
void AboutController::showLegalInfo()
{
    if (legalInfoController_)
        legalInfoController_->deleteLater();
    auto* legal = new LegalInfoController(this);
    legal->setAttribute(Qt::WA_DeleteOnClose);
    legal->setWindowModality(Qt::WindowModal);
    legalInfoController_ = legal;
    // Unlike exec, open returns at once; the sheet blocks this window while the event loop goes
    // on.
    legal->open();
}

} // namespace krel
