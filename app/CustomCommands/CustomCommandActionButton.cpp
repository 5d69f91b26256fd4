#include "CustomCommands/CustomCommandActionButton.h"

#include "Appearance/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace krel {

namespace {

QLabel* makeLabel(QWidget* parent, bool title)
{
    auto* label = new QLabel(parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label->font();
    font.setPointSize(13);
    if (title)
        font.setWeight(QFont::Medium);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     (title ? Theme::shared().labelColor : Theme::shared().secondaryLabelColor).color());
    label->setPalette(palette);
    return label;
}

// Cut at the head so that the end of a long path or address stays readable.
void setHeadTruncated(QLabel* label, const QString& text)
{
    label->setProperty("fullText", text);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideLeft, std::max(40, label->width())));
}

} // namespace

CustomCommandPreviewButton::CustomCommandPreviewButton(const QString& dots, bool withDetails, QWidget* parent)
    : QPushButton(parent)
{
    setMinimumHeight(28);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    title_ = makeLabel(this, true);
    layout->addWidget(title_);
    if (withDetails) {
        layout->addSpacing(10);
        details_ = makeLabel(this, false);
        details_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(details_, 1);
    } else {
        title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->setStretch(0, 1);
    }
    auto* dotsLabel = makeLabel(this, false);
    dotsLabel->setText(dots);
    layout->addWidget(dotsLabel);
}

void CustomCommandPreviewButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::shared().secondaryLabelColor.color(), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

CustomCommandActionButton::CustomCommandActionButton(QWidget* parent) : CustomCommandPreviewButton(QStringLiteral("..."), true, parent)
{
}

void CustomCommandActionButton::updateContent()
{
    if (!customCommandAction)
        return;
    const CustomCommandAction& action = *customCommandAction;
    switch (action.kind) {
    case CustomCommandAction::Kind::process:
        titleTextField()->setText(tr("Process"));
        setHeadTruncated(detailsTextField(), action.path + u' ' + action.parameters);
        detailsTextField()->setToolTip(action.path);
        break;
    case CustomCommandAction::Kind::sh:
        titleTextField()->setText(tr("Bash Command"));
        setHeadTruncated(detailsTextField(), QStringLiteral("Run bash Script"));
        detailsTextField()->setToolTip(action.script);
        break;
    case CustomCommandAction::Kind::url:
        titleTextField()->setText(tr("Open Url"));
        setHeadTruncated(detailsTextField(), action.urlText);
        detailsTextField()->setToolTip(action.urlText);
        break;
    case CustomCommandAction::Kind::cancel:
        titleTextField()->setText(tr("Cancel"));
        setHeadTruncated(detailsTextField(), QStringLiteral("close dialog"));
        break;
    }
}

CustomCommandUIControlsButton::CustomCommandUIControlsButton(QWidget* parent)
    : CustomCommandPreviewButton(QStringLiteral("…"), false, parent)
{
}

void CustomCommandUIControlsButton::updateContent()
{
    QStringList titles;
    for (const auto& control : controls)
        titles << control->title;
    QString text = titles.join(QStringLiteral(", "));
    if (text.isEmpty() || std::all_of(titles.begin(), titles.end(), [](const QString& t) { return t.isEmpty(); }))
        text = QStringLiteral("No controls");
    setHeadTruncated(titleTextField(), text);
    titleTextField()->setToolTip(text);
}

} // namespace krel
