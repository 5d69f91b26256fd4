/*
 * Builds a centred column of image, spinner, title, subtitle and button, of which only the image
 * is visible at first. Giving a text to one of the optional controls fills and shows it, while no
 * text or an empty one hides it; the spinner is switched separately. Clicks and resizes go out as
 * signals, which leaves the response to the owner.
 */
#include "Widgets/Views/FallbackView.h"

#include "Appearance/Theme.h"
#include "Appearance/ThemeColorRoles.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Appearance/AsWritten.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace krel {

namespace {

// The label starts hidden even when it is given a text; showText makes it visible.
QLabel* makeLabel(const QString& text, double points, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    showAsWritten(label); // the reasons it gives come from git or a server
    QFont font = label->font();
    font.setPointSizeF(points);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    setThemeColor(label, QPalette::WindowText, Theme::shared().secondaryLabelColor);
    label->hide();
    return label;
}

// With nullopt the control is hidden but keeps its last text; an empty string replaces the text
// and hides it too. The setter is passed in because QLabel and QPushButton have no common setText.
void showText(QWidget* control, const std::optional<QString>& text, const std::function<void(const QString&)>& set)
{
    if (text)
        set(*text);
    // An empty text would still take a click's focus and be read as a nameless control.
    control->setVisible(text && !text->isEmpty());
}

} // namespace

FallbackView::FallbackView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    // This stretch and the one at the end share the spare height, which keeps the column in the
    // middle.
    layout->addStretch();
    auto* image = new QLabel(this);
    image->setPixmap(Theme::image(Theme::shared().resourceFallback).pixmap(128, 128));
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    busyIndicator_ = new BusyIndicator(this);
    busyIndicator_->setAccessibleName(QStringLiteral("Loading"));
    busyIndicator_->hide();
    // The alignment keeps the indicator at its own size instead of stretching it across the view.
    layout->addWidget(busyIndicator_, 0, Qt::AlignHCenter);
    title_ = makeLabel(QStringLiteral("Large diffs are not rendered by default"), 16, this);
    layout->addWidget(title_);
    subtitle_ = makeLabel(QString(), 12, this);
    subtitle_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Errors shown here can be long; cut off, their end would be lost.
    subtitle_->setWordWrap(true);
    layout->addWidget(subtitle_);
    button_ = new QPushButton(QStringLiteral("Load Diff"), this);
    button_->hide();
    connect(button_, &QPushButton::clicked, this, &FallbackView::buttonClicked);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void FallbackView::setTitle(const std::optional<QString>& title)
{
    showText(title_, title, [this](const QString& t) { title_->setText(t); });
}

void FallbackView::setSubtitle(const std::optional<QString>& subtitle)
{
    showText(subtitle_, subtitle, [this](const QString& t) { subtitle_->setText(t); });
}

void FallbackView::setButtonTitle(const std::optional<QString>& buttonTitle)
{
    showText(button_, buttonTitle, [this](const QString& t) { button_->setText(t); });
}

void FallbackView::setBusy(bool busy)
{
    busyIndicator_->setRunning(busy);
}

void FallbackView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sent when only the width changed as well, since the wrapped subtitle may then need a
    // different height.
    emit heightChanged();
}

} // namespace krel
