/*
 * Supplies the look shared by the image diff views: LFS badges, the framed container background
 * and the link to the highlight preference. A badge is created hidden by makeBadge() and becomes
 * visible through one of the two show functions, which each set text, tooltip and colour anew, so
 * one badge can switch between both states.
 */
#include "Diff/Image/Views/ImageDiffChrome.h"

#include "Appearance/Theme.h"
#include "Diff/Image/Views/ImageDiffColors.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QPainter>

namespace krel {

RoundedBackgroundLabel* ImageDiffChrome::makeBadge(QWidget* parent)
{
    auto* badge = new RoundedBackgroundLabel(parent);
    QPalette palette = badge->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    badge->setPalette(palette);
    badge->setBackgroundColor(ImageDiffColors::lfsBadge());
    badge->hide();
    return badge;
}

void ImageDiffChrome::showLfsBadge(RoundedBackgroundLabel* badge)
{
    badge->setText(QStringLiteral("LFS"));
    // Removes the size tooltip that showNotLfsBadge() may have left on the same badge.
    badge->setToolTip(QString());
    badge->setBackgroundColor(ImageDiffColors::lfsBadge());
    badge->show();
}

void ImageDiffChrome::showNotLfsBadge(RoundedBackgroundLabel* badge, const QString& sizeText)
{
    badge->setText(QStringLiteral("not LFS"));
    badge->setToolTip("File is " + sizeText + " and is not managed by LFS");
    badge->setBackgroundColor(ImageDiffColors::notLfsBadge());
    badge->show();
}

void ImageDiffChrome::followHighlightSetting(QWidget* owner, const std::function<void(bool)>& apply)
{
    auto& defaults = krel::UserDefaults::standard();
    // With `owner` as context the connection ends when it is destroyed, so `apply` may capture the
    // owner. Changes to other keys are ignored.
    QObject::connect(&defaults, &krel::UserDefaults::valueChanged, owner, [apply, &defaults](const QString& key) {
        if (key == krel::PreferenceKey::imageDiffHighlightPixels.key)
            apply(defaults.value(krel::PreferenceKey::imageDiffHighlightPixels));
    });
    apply(defaults.value(krel::PreferenceKey::imageDiffHighlightPixels));
}

void ImageDiffChrome::paintFrame(QWidget* host, const QRect& frame)
{
    QPainter painter(host);
    const Theme& theme = Theme::shared();
    painter.fillRect(frame, theme.contentBackgroundColor.color(host->palette()));
    painter.setPen(theme.separatorColor.color(host->palette()));
    // The half pixel outwards draws the line around `frame` instead of on its edge, where a child
    // widget filling the frame would cover it.
    painter.drawRoundedRect(QRectF(frame).adjusted(-0.5, -0.5, 0.5, 0.5), 2, 2);
}

} // namespace krel
