/*
 * Draws push buttons whose text lives in child labels laid over them: an optional title, a summary
 * cut to the width, and trailing dots. The subclasses turn their public data into that text in
 * updateContent(), which the owner has to call after changing customCommandAction or controls,
 * since nothing here watches them. Both end in showSummary(), which sets the visible line and the
 * tool tip together.
 */
#include "CustomCommands/CustomCommandActionButton.h"

#include "Appearance/Theme.h"
#include "Widgets/Labels/TruncatingLabel.h"
#include "Appearance/ThemeColorRoles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace krel {

namespace {

// Returns the same pointer type it was given, so the summary can be styled and still be stored as
// a TruncatingLabel.
template <typename Label>
Label* styled(Label* label, bool title)
{
    // Without this the labels would take the clicks meant for the button under them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label->font();
    font.setPointSize(13);
    if (title)
        font.setWeight(QFont::Medium);
    label->setFont(font);
    setThemeColor(label, QPalette::WindowText, title ? Theme::shared().labelColor : Theme::shared().secondaryLabelColor);
    return label;
}

} // namespace

CustomCommandPreviewButton::CustomCommandPreviewButton(const QString& dots, bool withDetails, QWidget* parent)
    : QPushButton(parent)
{
    setMinimumHeight(28);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    if (withDetails) {
        title_ = styled(new QLabel(this), true);
        layout->addWidget(title_);
        layout->addSpacing(10);
    }
    // The summary is cut at the head, on every resize, so that the end of a long path or address
    // stays readable; the whole text is its tool tip.
    summary_ = styled(new TruncatingLabel({}, Qt::ElideLeft, this), !withDetails);
    (withDetails ? details_ : title_) = summary_;
    // The stretch gives the summary all the spare width and pushes the dots to the trailing edge.
    layout->addWidget(summary_, 1);
    auto* dotsLabel = styled(new QLabel(this), false);
    dotsLabel->setText(dots);
    layout->addWidget(dotsLabel);
}

void CustomCommandPreviewButton::showSummary(const QString& text, const QString& toolTip)
{
    summary_->setFullText(text);
    // The labels let the mouse through, so the button carries the tip.
    setToolTip(toolTip.isEmpty() ? text : toolTip);
}

void CustomCommandPreviewButton::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the border lies on top of the normal button face.
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::shared().controlBorderColor.color(), 1));
    // A pen one unit wide is centred on its path; moving the path in by 0.5 keeps the whole stroke
    // inside the button.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

CustomCommandActionButton::CustomCommandActionButton(QWidget* parent) : CustomCommandPreviewButton(QStringLiteral("..."), true, parent)
{
}

void CustomCommandActionButton::updateContent()
{
    // Without an action the labels keep what they showed before.
    if (!customCommandAction)
        return;
    const CustomCommandAction& action = *customCommandAction;
    switch (action.kind) {
    case CustomCommandAction::Kind::process:
        titleTextField()->setText(tr("Process"));
        showSummary(action.path + u' ' + action.parameters);
        break;
    case CustomCommandAction::Kind::sh:
        titleTextField()->setText(tr("Bash Command"));
        // The line is a fixed phrase, as a script may span many lines; the script itself goes into
        // the tool tip.
        showSummary(QStringLiteral("Run bash Script"), action.script);
        break;
    case CustomCommandAction::Kind::url:
        titleTextField()->setText(tr("Open Url"));
        showSummary(action.urlText);
        break;
    case CustomCommandAction::Kind::cancel:
        titleTextField()->setText(tr("Cancel"));
        showSummary(QStringLiteral("close dialog"));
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
    // Two untitled controls join to ", ", which is not empty, so the check below also looks at the
    // titles one by one.
    QString text = titles.join(QStringLiteral(", "));
    if (text.isEmpty() || std::all_of(titles.begin(), titles.end(), [](const QString& t) { return t.isEmpty(); }))
        text = QStringLiteral("No controls");
    showSummary(text);
}

} // namespace krel
