#pragma once

#include "Appearance/ThemeColor.h"
#include "Git/Settings/BugtrackerCollection.h"
#include "Widgets/TextViews/DecoratedText.h"

#include <QFont>
#include <QWidget>

namespace krel {

// One line of text in one font and colour, cut at its tail where it does not fit, with ranges
// that link to web pages: the pointer turns into a hand over them and a click opens the page.
class AttributedTextLine : public QWidget {
    Q_OBJECT
public:
    struct Attributes {
        QFont font;
        ThemeColor foregroundColor;
    };

    explicit AttributedTextLine(Attributes attributes, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const QList<krel::BugtrackerLink>& links() const { return links_; }
    // Replaces the whole content; the links of the earlier text are dropped.
    void setText(const QString& text);
    void setLinks(QList<krel::BugtrackerLink> links);
    // What is drawn in the current width: the text or its cut form.
    QString visibleText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The text with its links underlined, cut to the current width.
    DecoratedText shown() const;
    // The link under `x`, or null.
    const krel::BugtrackerLink* linkAt(double x) const;

    Attributes attributes_;
    QString text_;
    QList<krel::BugtrackerLink> links_;
};

} // namespace krel
