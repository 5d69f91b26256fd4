#pragma once

#include <QLabel>

namespace krel {

// A label that shows its text as a link to `url` (http and https only), with a pointing hand.
class HyperlinkTextField : public QLabel {
    Q_OBJECT
public:
    explicit HyperlinkTextField(const QString& text = {}, QWidget* parent = nullptr);

    const QString& url() const { return url_; }
    void setUrl(const QString& url);
    // The text as a link in the theme's link colour, underlined, centred.
    QString attributedLink(const QString& text, const QUrl& url) const;

private:
    void updateLink();
    QString url_;
};

} // namespace krel
