/*
 * Lays out the search bar and turns typing, clicks and key presses into signals, doing no
 * searching itself. An edit goes through searchTextChanged(), which schedules the delayed action
 * for real text and bypasses it for blank text; both ways end in refreshContextSearch(), which
 * emits searchRequested. Showing or hiding takes two steps: the wanted state is stored in
 * barVisible_, then updateVisibility() applies it to height, focus and field. The match count and
 * busy state are set from outside, except that dropping a search resets both.
 */
#include "RevisionList/Search/ContextSearchBarView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace krel {

namespace {

QToolButton* makeJumpButton(Qt::ArrowType arrow, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    // Clicking the button leaves the focus in the search field, so typing and Return go on working
    // there.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

ContextSearchBarView::ContextSearchBarView(QWidget* parent)
    : QWidget(parent)
    , searchTextField_(new QLineEdit(this))
    , busyIndicator_(new QProgressBar(this))
    , matchesCountLabel_(new QLabel(this))
    , previousMatchButton_(makeJumpButton(Qt::UpArrow, tr("Previous match"), this))
    , nextMatchButton_(makeJumpButton(Qt::DownArrow, tr("Next match"), this))
    , doneButton_(new QPushButton(tr("Done"), this))
    , refreshContextSearch_(searchDelay, [this](const std::optional<QString>& text) { refreshContextSearch(text); })
{
    setObjectName(QStringLiteral("contextSearchBarView"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    searchTextField_->setObjectName(QStringLiteral("searchTextField"));
    searchTextField_->setPlaceholderText(tr("Search"));
    searchTextField_->setAccessibleName(tr("Search commits"));
    searchTextField_->setClearButtonEnabled(true);
    searchTextField_->installEventFilter(this);
    // A range of 0 to 0 makes QProgressBar show endless movement instead of a percentage.
    busyIndicator_->setRange(0, 0);
    busyIndicator_->setTextVisible(false);
    busyIndicator_->setFixedSize(48, 8);
    busyIndicator_->hide();
    // The field keeps its width while the busy bar and the count come and go.
    QSizePolicy keptWhenHidden = busyIndicator_->sizePolicy();
    keptWhenHidden.setRetainSizeWhenHidden(true);
    busyIndicator_->setSizePolicy(keptWhenHidden);
    // Measured with a five-digit count; a longer text would not widen the label.
    matchesCountLabel_->setFixedWidth(matchesCountLabel_->fontMetrics().horizontalAdvance(tr("%1 matches").arg(99999)));
    matchesCountLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    doneButton_->setFlat(true);
    doneButton_->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 1, 6, 1);
    layout->setSpacing(6);
    layout->addWidget(searchTextField_, 1);
    layout->addWidget(busyIndicator_);
    layout->addWidget(matchesCountLabel_);
    auto* jump = new QHBoxLayout;
    jump->setSpacing(0);
    jump->addWidget(previousMatchButton_);
    jump->addWidget(nextMatchButton_);
    layout->addLayout(jump);
    layout->addWidget(doneButton_);

    // Only the user's edits: emptying the field on hiding resets the search itself.
    connect(searchTextField_, &QLineEdit::textEdited, this, [this] { searchTextChanged(); });
    connect(previousMatchButton_, &QToolButton::clicked, this, &ContextSearchBarView::previousMatchRequested);
    connect(nextMatchButton_, &QToolButton::clicked, this, &ContextSearchBarView::nextMatchRequested);
    connect(doneButton_, &QPushButton::clicked, this, [this] { hideBar(); });

    // Starts collapsed to match barVisible_ being false. updateVisibility() is not used here, so
    // construction emits no signals.
    setFixedHeight(0);
    QWidget::setVisible(false);
}

void ContextSearchBarView::updateVisibility()
{
    if (barVisible_) {
        setFixedHeight(totalHeight);
        show();
        searchTextField_->setFocus(Qt::ShortcutFocusReason);
        // Matters when the bar is already open and asked for again: the next keystroke then
        // replaces the old text.
        searchTextField_->selectAll();
        emit barVisibilityChanged(false);
        return;
    }
    setFixedHeight(0);
    hide();
    searchTextField_->clear();
    // clear() does not raise textEdited, so without this call a pending search would outlive the
    // bar.
    searchTextChanged();
    emit barVisibilityChanged(true);
}

void ContextSearchBarView::updateMatchesCount(std::optional<int> count)
{
    if (!count)
        matchesCountLabel_->clear();
    else
        matchesCountLabel_->setText(*count == 1 ? tr("1 match") : tr("%1 matches").arg(*count));
}

void ContextSearchBarView::setBusy(bool busy)
{
    busyIndicator_->setVisible(busy);
}

void ContextSearchBarView::searchTextChanged()
{
    const QString text = searchTextField_->text();
    if (!text.trimmed().isEmpty()) {
        // Only the emptiness test trims: three blanks count as nothing, while " fix " is searched
        // with its blanks.
        refreshContextSearch_.schedule(text);
        return;
    }
    // Nothing to search for: drop the search now rather than after the delay.
    refreshContextSearch_.cancel();
    refreshContextSearch(std::nullopt);
}

void ContextSearchBarView::refreshContextSearch(const std::optional<QString>& searchString)
{
    // With a text, the count and the busy bar stay as they are until the receiver of the signal
    // updates them.
    if (!searchString) {
        setBusy(false);
        updateMatchesCount(std::nullopt);
    }
    emit searchRequested(searchString);
}

void ContextSearchBarView::hideBar()
{
    // The flag has to change first, since updateVisibility() acts on it alone.
    barVisible_ = false;
    updateVisibility();
}

bool ContextSearchBarView::handleKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Escape:
        hideBar();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Testing the one bit lets Shift count even beside other modifiers, such as the keypad
        // flag that comes with Enter.
        if (event.modifiers() & Qt::ShiftModifier)
            emit previousMatchRequested();
        else
            emit nextMatchRequested();
        return true;
    }
    default:
        return false;
    }
}

bool ContextSearchBarView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == searchTextField_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ours = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
            && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        // Claim the keys before a window shortcut takes them, then act on the press.
        if (ours && event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key again as a KeyPress, which then
            // reaches handleKey(). Acting here as well would jump twice for one press.
            event->accept();
            return true;
        }
        if (ours)
            return handleKey(*key);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace krel
