#include "Sheets/KrelSheetController.h"

#include "Sheets/Confirmation.h"
#include "Sheets/SheetEvents.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Appearance/Theme.h"
#include "Jobs/JobMonitor.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Appearance/AsWritten.h"
#include "Widgets/Labels/LinkLabelKeys.h"
#include "Widgets/Layout/AboveOpenSheets.h"
#include "Widgets/Layout/ScreenFit.h"
#include "platform/Log.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace krel {

namespace {

void keepKeysOnAShownControl(QWidget* window)
{
    // What the sheet did may have hidden the control that had the keys (a conflict resolved, a
    // row gone): once the window has them back, the next shown control takes them instead.
    QTimer::singleShot(0, window, [window = QPointer<QWidget>(window)] {
        if (!window || QApplication::activeWindow() != window)
            return;
        QWidget* focus = window->focusWidget();
        if (focus && focus->isVisible() && focus->isEnabled())
            return;
        QWidget* start = focus ? focus : window.data();
        for (QWidget* next = start->nextInFocusChain(); next && next != start; next = next->nextInFocusChain()) {
            if (next != window && window->isAncestorOf(next) && next->isVisible() && next->isEnabled()
                && (next->focusPolicy() & Qt::TabFocus)) {
                next->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    });
}

// Return that cannot submit says why instead of doing nothing.
class RefusedReturnReader : public QObject {
public:
    explicit RefusedReturnReader(KrelSheetController* sheet) : QObject(sheet), sheet_(sheet) { sheet->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != sheet_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                              && !(key->modifiers() & ~Qt::KeypadModifier);
        QPushButton* submit = sheet_->submitButton;
        if (!isReturn || !submit || !submit->isVisible() || submit->isEnabled())
            return false;
        const QLabel* label = sheet_->statusLabel;
        const QString shown = label && !label->isHidden() ? label->text() : QString();
        QApplication::beep();
        accessibility::announce(sheet_, shown.isEmpty() ? KrelSheetController::tr("%1 is not available").arg(submit->text().remove(u'&'))
                                                        : shown);
        return true;
    }

private:
    KrelSheetController* sheet_;
};
} // namespace

KrelSheetController::KrelSheetController(QWidget* parent) : QDialog(parent)
{
    new RefusedReturnReader(this);
    layout_ = new QVBoxLayout(this);
    content_ = new QWidget(this);
    layout_->addWidget(content_, 1);
}

KrelSheetController::~KrelSheetController()
{
    if (presented_)
        setMainMenuItemsEnabled(menuWindow_, true);
}

bool KrelSheetController::holdsTypedInput() const
{
    // Its own fields: a prompt shown over the sheet while its job runs holds what it holds itself.
    const auto anyOf = [this]<typename Field>(Field*, const auto& typed) {
        const auto fields = findChildren<Field*>();
        return std::any_of(fields.begin(), fields.end(), [this, &typed](const Field* field) { return field->window() == this && typed(field); });
    };
    // Multi-line fields too: a tag message is typed as much as a branch name.
    const auto typedPage = [](const auto* field) {
        return !field->isReadOnly() && field->document()->isModified() && !field->document()->isEmpty();
    };
    return anyOf(static_cast<QLineEdit*>(nullptr),
                 [](const QLineEdit* field) { return field->isModified() && !field->text().isEmpty(); })
           || anyOf(static_cast<QPlainTextEdit*>(nullptr), typedPage) || anyOf(static_cast<QTextEdit*>(nullptr), typedPage);
}

void KrelSheetController::addApplicationIcon()
{
    createStatusRow();
    auto* icon = new QLabel(content_);
    icon->setPixmap(Theme::image(Theme::shared().resourceApplicationIcon).pixmap(64, 64));
    icon->setFixedSize(64, 64);
    icon->move(20, 20);
    // It stands outside the content's layout: a content of one row would cut it in half.
    content_->setMinimumHeight(std::max(content_->minimumHeight(), icon->geometry().bottom() + 1));
}

void KrelSheetController::createStatusRow()
{
    auto* row = new QWidget(this);
    auto* rows = new QVBoxLayout(row);
    rows->setContentsMargins(20, 0, 20, 20);
    statusTextRow_ = new QVBoxLayout;
    rows->addLayout(statusTextRow_);
    auto* rowLayout = new QHBoxLayout;
    rows->addLayout(rowLayout);
    statusButtonsRow_ = rowLayout;

    auto* spinner = new QProgressBar(row);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(16, 16);
    spinner->hide();
    auto* image = new QLabel(row);
    image->setFixedSize(18, 18);
    image->hide();
    auto* label = new QLabel(row);
    // What it says often comes from git or a server.
    showAsWritten(label);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped within the width the sheet has, so that a long message still shows whole.
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    label->setFont(font);
    label->hide();
    // At least this wide: a narrow sheet squeezed its problem into a column a word wide.
    label->setMinimumWidth(240);
    elideLongWords(label);
    auto* submit = new QPushButton(tr("Submit"), row);
    submit->setDefault(true);
    connect(submit, &QPushButton::clicked, this, [this] { this->submit(); });
    auto* cancel = new QPushButton(tr("Cancel"), row);
    connect(cancel, &QPushButton::clicked, this, [this] { this->cancel(); });
    // Their own width whether or not a message stands beside them.
    for (QPushButton* button : {submit, cancel})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Their room kept while hidden: a message that appears leaves the sheet's width and buttons alone.
    for (QWidget* shownWithMessages : std::initializer_list<QWidget*>{spinner, image, label}) {
        QSizePolicy policy = shownWithMessages->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        shownWithMessages->setSizePolicy(policy);
    }
    rowLayout->addWidget(spinner);
    rowLayout->addWidget(image);
    rowLayout->addSpacing(10);
    rowLayout->addWidget(label, 1);
    rowLayout->addSpacing(20);
    rowLayout->addWidget(cancel);
    rowLayout->addSpacing(7);
    rowLayout->addWidget(submit);
    layout_->addWidget(row);

    progressIndicator = spinner;
    statusImageView = image;
    statusLabel = label;
    submitButton = submit;
    cancelButton = cancel;
}

void KrelSheetController::refresh(bool) {}

void KrelSheetController::cancel()
{
    cancelSheet();
}

void KrelSheetController::submit()
{
    result = KrelSheetResult::success();
    endSheet();
}

void KrelSheetController::cancelSheet()
{
    result = KrelSheetResult::cancel();
    endSheet();
}

void KrelSheetController::endSheet()
{
    if (isVisible())
        done(result.kind() == KrelSheetResult::Kind::success ? QDialog::Accepted : QDialog::Rejected);
}

void KrelSheetController::setStatus(SheetStatus status, const QString* message)
{
    isOperationInProgress_ = status == SheetStatus::inProgress;
    if (status == SheetStatus::hidden) {
        hideStatus();
        return;
    }
    placeStatusText(message && message->contains(u'\n'));
    if (message) {
        statusLabel->setText(*message);
        statusLabel->show();
        fitHeightToContent();
    } else {
        statusLabel->hide();
    }
    queueStatusAnnouncement();
    if (status == SheetStatus::inProgress) {
        progressIndicator->show();
        statusImageView->hide();
        return;
    }
    progressIndicator->hide();
    const Theme& theme = Theme::shared();
    const QString& image = status == SheetStatus::success ? theme.resourceCheckMarkStroked : theme.resourceCaution;
    statusImageView->setPixmap(Theme::image(image).pixmap(18, 18));
    statusImageView->show();
}

void KrelSheetController::placeStatusText(bool ownRow)
{
    // Where the text stands among the spinner, the icon and their spacing.
    constexpr int besideButtons = 3;
    if (!statusTextRow_ || (statusTextRow_->indexOf(statusLabel) >= 0) == ownRow)
        return;
    if (ownRow) {
        statusButtonsRow_->removeWidget(statusLabel);
        statusButtonsRow_->insertStretch(besideButtons, 1);
        statusTextRow_->addWidget(statusLabel);
    } else {
        statusTextRow_->removeWidget(statusLabel);
        delete statusButtonsRow_->takeAt(besideButtons);
        statusButtonsRow_->insertWidget(besideButtons, statusLabel, 1);
    }
}

bool KrelSheetController::closeBeneath()
{
    // The window's own item for the close key (Close Tab) does not reach past the sheet, which
    // holds the keys: the key does what it does there, which asks before anything is lost.
    const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    for (QWidget* beneath = parentWidget(); beneath; beneath = beneath->window()->parentWidget())
        for (QAction* action : beneath->window()->findChildren<QAction*>())
            if (action->isEnabled() && std::ranges::any_of(keys, [&](const QKeySequence& key) { return action->shortcuts().contains(key); })) {
                action->trigger();
                return true;
            }
    return false;
}

bool KrelSheetController::event(QEvent* event)
{
    // The window's own Close Tab key does not reach past the sheet, which holds the keys.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Close) && closeBeneath())
        return true;
    const bool handled = QDialog::event(event);
    // A row shown or hidden, a message set: the layout asks again.
    if (event->type() == QEvent::LayoutRequest)
        fitHeightToContent();
    return handled;
}

bool KrelSheetController::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the window beneath makes the window manager hand it the keys, which the sheet
    // keeps from every control there: they come back to the sheet on top.
    if (event->type() == QEvent::WindowActivate && presented_ && parentWidget() && watched == parentWidget()->window())
        QTimer::singleShot(0, this, [window = QPointer<QWidget>(parentWidget()->window())] {
            KrelSheetController* top = window && window->isActiveWindow() ? shownOver(window) : nullptr;
            if (top) {
                top->raise();
                top->activateWindow();
            }
        });
    return QDialog::eventFilter(watched, event);
}

void KrelSheetController::showEvent(QShowEvent* event)
{
    // Sized first: Qt centres it on its window at the height it shows with.
    fitHeightToContent();
    QDialog::showEvent(event);
}

void KrelSheetController::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Narrower, wrapped text needs more lines.
    if (event->size().width() != event->oldSize().width())
        fitHeightToContent();
}

void KrelSheetController::fitHeightToContent()
{
    if (!isVisible() || fitting_)
        return;
    const QScopedValueRollback guard(fitting_, true);
    keepWidth(this);
    layout_->activate();
    giveWidthBack();
    // Qt sizes a window by its layout's minimum, which knows nothing of wrapped text.
    const int needed = layout_->hasHeightForWidth() ? layout_->totalHeightForWidth(width())
                                                    : layout_->totalSizeHint().height();
    int fitted = std::max(height(), needed);
    // Content that grew or shrank moves the bottom by as much, unless the user has sized the sheet
    // since: a message gone, a row hidden leave no gap behind. Qt may have grown it to its new
    // minimum first.
    if (contentHeight_ && (height() == fittedHeight_ || height() == minimumHeight()))
        fitted = std::max(needed, fittedHeight_ + needed - *contentHeight_);
    // Never past the screen: what does not fit scrolls or is squeezed (see fitToScreen).
    fitted = std::min(fitted, roomFor(this).height());
    contentHeight_ = needed;
    fittedHeight_ = fitted;
    if (fitted != height())
        resize(width(), fitted);
}

void KrelSheetController::giveWidthBack()
{
    const int needed = layout_->totalMinimumSize().width();
    if (!chosenWidth_ || (width() != widenedTo_ && width() != needed)) {
        // First shown, or sized by the user since: that width is the sheet's own.
        chosenWidth_ = width();
        widenedTo_ = width();
        return;
    }
    // Qt widens a sheet to what its content needs at least (a message beside the buttons) and
    // leaves it so when that content goes.
    const int fitted = std::min(width(), std::max(*chosenWidth_, needed));
    widenedTo_ = fitted;
    if (fitted != width())
        resize(fitted, height());
}

void KrelSheetController::hideStatus()
{
    // Nothing shown is nothing running: a sheet that hid its loading message is ready.
    isOperationInProgress_ = false;
    progressIndicator->hide();
    statusImageView->hide();
    statusLabel->hide();
    placeStatusText(false);
    queueStatusAnnouncement();
}



void KrelSheetController::showRefusal(const QString& reason)
{
    setStatus(SheetStatus::error, reason);
    refusalShown_ = true;
    if (refusalWatched_)
        return;
    refusalWatched_ = true;
    const auto changed = [this] {
        if (!refusalShown_)
            return;
        refusalShown_ = false;
        hideStatus();
        // The sheet's own word on the new input, where it has one.
        isInputValid();
    };
    for (auto* button : content_->findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::toggled, this, changed);
    for (auto* popUp : content_->findChildren<QComboBox*>())
        connect(popUp, &QComboBox::currentIndexChanged, this, changed);
    for (auto* field : content_->findChildren<QLineEdit*>())
        connect(field, &QLineEdit::textEdited, this, changed);
}

bool KrelSheetController::givesInputBack(const ResultError& error, const JobMonitor& monitor)
{
    if (error.canceledAtPrompt)
        return true;
    return !monitor.isCanceled() && error.kind != ResultError::Kind::connectionError;
}

void KrelSheetController::recheckKeepingRefusal(const std::function<void()>& recheck)
{
    const QString said = refusalShown_ ? statusLabel->text() : QString();
    recheck();
    if (!said.isEmpty() && statusLabel->isHidden())
        showRefusal(said);
}

QLabel* KrelSheetController::fieldLabel(const QString& text, QWidget* field) const
{
    auto* label = new QLabel(text, content_);
    label->setBuddy(field);
    return label;
}

std::shared_ptr<JobQueue> KrelSheetController::jobQueue() const
{
    if (SheetHost* host = SheetHost::of(this))
        return host->jobQueue();
    logError(QStringLiteral("❗️Can't find JobQueue"));
    return nullptr;
}

void KrelSheetController::setControlsEnabled(bool enabled, QWidget* view)
{
    // While its work runs the sheet itself holds the keys, so that Qt does not pass them along each
    // control as it is disabled; the control that had them, still the view's, gets them back.
    QWidget* focus = QApplication::focusWidget();
    const bool keysInView = focus && view->isAncestorOf(focus);
    if (!enabled && keysInView)
        view->window()->setFocus(Qt::OtherFocusReason);
    enableControls(enabled, view);
    if (QWidget* back = view->focusWidget(); enabled && back && focus == view->window() && back->isEnabled() && back->isVisible())
        back->setFocus(Qt::OtherFocusReason);
}

void KrelSheetController::enableControls(bool enabled, QWidget* view)
{
    for (QObject* child : view->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            enableControls(enabled, box);
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->pixmap().isNull())
            continue;
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
            qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QLabel*>(widget))
            widget->setEnabled(enabled);
    }
}

void KrelSheetController::showSheet(QWidget* parent, bool critical)
{
    if (!parent) {
        logError(QStringLiteral("Cannot open sheet because parent controller doesn't have window"));
        return;
    }
    parent = overWindowAskedFrom(parent);
    // Untitled, the window manager would show the application's name.
    if (windowTitle().isEmpty())
        setWindowTitle(messageLabel && !messageLabel->text().isEmpty() ? messageLabel->text()
                       : submitButton                                  ? submitButton->text().remove(u'&')
                                                                       : QString());
    menuWindow_ = parent->window();
    setMainMenuItemsEnabled(menuWindow_, false);
    presented_ = true;
    setParent(parent, windowFlags() | Qt::Dialog);
    setWindowModality(Qt::WindowModal);
    connect(this, &QDialog::finished, this, [this] {
        presented_ = false;
        emit sheetEnded(this);
        setMainMenuItemsEnabled(menuWindow_, true);
        giveKeysBack();
        deleteLater();
    }, Qt::SingleShotConnection);
    parent->window()->installEventFilter(this);
    LinkLabelKeys::install(this);
    addSubmitShortcut();
    orderTabsAsShown();
    // A sheet that destroys or trusts starts on its safe answer, whatever fields it has.
    QPushButton* safe = Confirmation::safeAnswer(this);
    if (safe)
        safe->setFocus();
    open();
    if (!safe)
        focusFirstTextField();
    if (critical)
        raise();
}

KrelSheetController* KrelSheetController::shownOver(const QWidget* window)
{
    KrelSheetController* top = nullptr;
    for (KrelSheetController* sheet : window->window()->findChildren<KrelSheetController*>())
        if (sheet != window && sheet->presented_ && sheet->isVisible())
            top = sheet;
    return top;
}

void KrelSheetController::addSubmitShortcut()
{
    // Return in a multi-line field starts a new line, so such a sheet submits with Ctrl+Return.
    const auto editable = [](const auto* view) { return !view->isReadOnly(); };
    const auto plain = findChildren<QPlainTextEdit*>();
    const auto rich = findChildren<QTextEdit*>();
    if (!submitButton || (std::none_of(plain.begin(), plain.end(), editable) && std::none_of(rich.begin(), rich.end(), editable)))
        return;
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(Qt::CTRL | key), this), &QShortcut::activated, this, [this] {
            if (submitButton && submitButton->isEnabled() && submitButton->isVisibleTo(this))
                submitButton->click();
        });
}

void KrelSheetController::giveKeysBack()
{
    // Without a window manager to pick one, nothing would have the keys after the sheet (and
    // perhaps the sheet it was shown on) went; a window the user moved to keeps them.
    QWidget* active = QApplication::activeWindow();
    if (active && active != this && active->isVisible())
        return;
    for (QWidget* window = parentWidget(); window; window = window->parentWidget()) {
        window = window->window();
        if (window->isVisible()) {
            window->activateWindow();
            keepKeysOnAShownControl(window);
            return;
        }
    }
}

void KrelSheetController::focusFirstTextField()
{
    QWidget* focused = focusWidget();
    if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused))
        return;
    // The keys start where reading starts, as in any dialog: typing goes to the first field, and a
    // choice above it (the branch a worktree gets, say) comes first.
    for (QWidget* widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (widget == cancelButton || widget == submitButton || qobject_cast<QLabel*>(widget))
            continue;
        auto* field = qobject_cast<QLineEdit*>(widget);
        if (widget->isVisible() && widget->isEnabled() && !(field && field->isReadOnly())
            && widget->focusPolicy() & Qt::TabFocus) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void KrelSheetController::orderTabsAsShown()
{
    if (!cancelButton || !submitButton || !content_->layout())
        return;
    // Focus follows the order widgets were made in: the status row and the local-changes choices
    // are made before the fields shown above them.
    std::vector<QWidget*> order;
    const std::function<void(QLayout*)> collect = [&](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->layout())
                collect(item->layout());
            QWidget* widget = item->widget();
            if (!widget)
                continue;
            if (widget->focusPolicy() & Qt::TabFocus)
                order.push_back(widget);
            if (widget->layout())
                collect(widget->layout());
        }
    };
    collect(content_->layout());
    // Without a field to start in, the keys start on Submit, so that Return does the default.
    const bool anyField = std::any_of(order.begin(), order.end(), [this](const QWidget* field) {
        return field->isEnabled() && field->isVisibleTo(this);
    });
    order.push_back(cancelButton);
    order.push_back(submitButton);
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    if (!anyField)
        submitButton->setFocus();
}

void KrelSheetController::setMainMenuItemsEnabled(QWidget* over, bool enabled)
{
    auto* window = qobject_cast<QMainWindow*>(over ? over->window() : nullptr);
    if (!window || !window->menuBar())
        return;
    for (QAction* item : window->menuBar()->actions()) {
        if (!item->menu() || item->menu()->objectName() != QLatin1String("repositoryMenu"))
            continue;
        for (QAction* sub : item->menu()->actions())
            sub->setEnabled(enabled);
    }
    // Items the window's content disables stay disabled.
    if (enabled)
        emit SheetEvents::shared().mainMenuItemsEnabled(window);
}

// Checks clear the message and set it again on every key: what counts is what stays shown once
// the key is handled, and only a change is news.
void KrelSheetController::queueStatusAnnouncement()
{
    if (announcementQueued_)
        return;
    announcementQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        announcementQueued_ = false;
        const QString shown = statusLabel && !statusLabel->isHidden() ? statusLabel->text() : QString();
        if (shown == announcedStatus_)
            return;
        // What the sheet said before is over, on whichever control it was said.
        if (announcedOn_ && announcedOn_->accessibleDescription() == announcedStatus_)
            announcedOn_->setAccessibleDescription(QString());
        announcedStatus_ = shown;
        announcedOn_ = accessibility::announce(this, shown);
    });
}

} // namespace krel
