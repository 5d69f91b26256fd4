/*
 * Rewrites a label's plain text as rich text holding one link, which the label opens itself.
 * Setting the address triggers the rewrite.
 */
#include "Widgets/TextFields/HyperlinkTextField.h"

#include "Appearance/Theme.h"

#include <QUrl>

namespace krel {

HyperlinkTextField::HyperlinkTextField(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void HyperlinkTextField::setUrl(const QString& url)
{
    url_ = url;
    updateLink();
}

QString HyperlinkTextField::attributedLink(const QString& text, const QUrl& url) const
{
    // The three-argument arg() fills all markers in one pass, so a %20 in the encoded address is
    // not taken for a marker. Address and text are escaped because both land in markup.
    return QStringLiteral("<div align=\"center\"><a href=\"%1\" style=\"color:%2; text-decoration:underline\">%3</a></div>")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
             Theme::shared().hyperlinkTextColor.color(palette()).name(), text.toHtmlEscaped());
}

void HyperlinkTextField::updateLink()
{
    const QUrl url(url_, QUrl::StrictMode);
    // Links open in the default handler: only web addresses, never files or other schemes.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return;
    // After the first rewrite text() returns markup, so the plain text is kept in a property;
    // reading text() again would nest one link in another.
    const QString plain = textFormat() == Qt::RichText ? property("plainText").toString() : text();
    setProperty("plainText", plain);
    setTextFormat(Qt::RichText);
    setText(attributedLink(plain, url));
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setOpenExternalLinks(true);
}

} // namespace krel
