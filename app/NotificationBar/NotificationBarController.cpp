/*
 * Keeps a bar of text, progress and buttons in step with the repository's status, and slides it
 * open or shut by animating its maximum height. Each status update reaches updateState(), which
 * builds a NotificationBarContent, fills the widgets and animates to the height that the text
 * needs. `targetHeight_` ties the parts together: 0 means closed or closing, which decides whether
 * the end of an animation hides the bar and whether a change of text layout may resize it. Clicks
 * read the state from the document at that moment and do nothing once the repository controller is
 * gone.
 */
#include "NotificationBar/NotificationBarController.h"

#include "Commands/CommandSupport.h"
#include "Commands/Reset/AbortConflict.h"
#include "Commands/Reset/SkipStep.h"
#include "Commands/Reset/Bisect.h"

#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableView.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "platform/Log.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QAbstractTextDocumentLayout>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtMath>

#include <memory>

namespace krel {

namespace {

QTextBrowser* makeLineView(QWidget* parent)
{
    auto* view = new QTextBrowser(parent);
    // The links hold commit ids, not pages: with this off a click still emits anchorClicked, but
    // the browser does not try to load the id and replace the text.
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A line longer than its share of the row wraps and the bar grows, so no word is cut.
    view->setLineWrapMode(QTextEdit::WidgetWidth);
    view->viewport()->setAutoFillBackground(false);
    // The row is shared by the stretch each line is given; a text view's stock size hint would
    // cut a line short while the other keeps room it does not need.
    view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont font = view->font();
    font.setPointSizeF(10);
    view->setFont(font);
    // Beside the buttons of a narrow window a line keeps room for a few words, and wraps.
    view->setMinimumWidth(QFontMetrics(font).averageCharWidth() * 12);
    return view;
}

// The width a line takes unwrapped, by which the row is shared.
int unwrappedWidth(const QTextBrowser* view)
{
    // Measured on a copy: changing the text width of the shown document would lay it out again and
    // set off fitHeightToText().
    std::unique_ptr<QTextDocument> document(view->document()->clone());
    document->setTextWidth(-1);
    return qCeil(document->idealWidth());
}

} // namespace

NotificationBarController::NotificationBarController(RepositoryController* repositoryController)
    : QWidget(repositoryController->notificationBarContainer()), repositoryController_(repositoryController)
{
    setObjectName(QStringLiteral("notificationBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    notificationTextView_ = makeLineView(this);
    notificationTextView_->setObjectName(QStringLiteral("notificationTextView"));
    // The stretch of 1 is only a start; show() replaces it with the measured widths when the
    // progress area is in use.
    layout->addWidget(notificationTextView_, 1);

    rebaseContainer_ = new QWidget(this);
    auto* rebaseLayout = new QHBoxLayout(rebaseContainer_);
    rebaseLayout->setContentsMargins(0, 0, 0, 0);
    rebaseTextView_ = makeLineView(rebaseContainer_);
    rebaseTextView_->setObjectName(QStringLiteral("rebaseTextView"));
    rebaseProgressIndicator_ = new QProgressBar(rebaseContainer_);
    rebaseProgressIndicator_->setTextVisible(false);
    rebaseProgressIndicator_->setFixedWidth(100);
    // Thin: at the height of a line of text an empty bar reads as a text field.
    rebaseProgressIndicator_->setFixedHeight(6);
    rebaseLayout->addWidget(rebaseTextView_, 1);
    rebaseLayout->addWidget(rebaseProgressIndicator_, 0, Qt::AlignVCenter);
    rebaseContainer_->hide();
    layout->addWidget(rebaseContainer_, 1);

    // All three buttons exist from the start but hidden; updateState() shows as many as the state
    // has titles.
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = new QPushButton(this);
        buttons_[i]->hide();
        layout->addWidget(buttons_[i]);
    }
    connect(buttons_[0], &QPushButton::clicked, this, &NotificationBarController::button1Clicked);
    // Bisect's Bad, or Skip of a stopped rebase or cherry-pick; only the bisect state shows a third.
    connect(buttons_[1], &QPushButton::clicked, this, [this] {
        // Without a status there is no state to act on, so the click is dropped.
        if (!repositoryController_ || !repositoryController_->document()->repositoryStatus())
            return;
        const RepositoryState& state = repositoryController_->document()->repositoryStatus()->repositoryState;
        if (state.as<RepositoryState::BisectInProgress>())
            bisectStep(Bisect::Action::bad);
        else
            SkipStep::execute(CommandSupport::hostOf(repositoryController_), state);
    });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { bisectStep(Bisect::Action::skip); });
    // Unlike the three buttons above, this one is not hidden by updateState(), so it is offered
    // whenever the bar is open.
    abortButton_ = new QPushButton(tr("Abort"), this);
    layout->addWidget(abortButton_);
    // The buttons come first by Tab, as F6 lands on them; the lines and their links follow.
    QWidget* const order[] = {buttons_[0], buttons_[1], buttons_[2], abortButton_, notificationTextView_, rebaseTextView_};
    // setTabOrder() links two widgets at a time, so the chain is built from neighbouring pairs.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(abortButton_, &QPushButton::clicked, this, [this] {
        if (repositoryController_ && repositoryController_->document()->repositoryStatus())
            AbortConflict::execute(CommandSupport::hostOf(repositoryController_), repositoryController_->document()->repositoryStatus()->repositoryState);
    });

    // A new width wraps the text differently and so changes the document's size; this makes the
    // bar grow or shrink with it, not only on a new status.
    for (QTextBrowser* view : {notificationTextView_, rebaseTextView_})
        connect(view->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &NotificationBarController::fitHeightToText);
    connect(notificationTextView_, &QTextBrowser::anchorClicked, this, &NotificationBarController::linkClicked);
    connect(rebaseTextView_, &QTextBrowser::anchorClicked, this, &NotificationBarController::linkClicked);

    heightAnimation_ = new QPropertyAnimation(this, "maximumHeight", this);
    heightAnimation_->setDuration(250);
    // The same animation opens and closes the bar, so only one that was heading for 0 ends by
    // hiding it.
    connect(heightAnimation_, &QPropertyAnimation::finished, this, [this] {
        if (targetHeight_ == 0)
            setVisible(false);
    });
    // Starts closed: animateHeight() takes the current maximum as its start, so the first opening
    // slides from 0.
    setMaximumHeight(0);
    setVisible(false);

    QWidget* container = repositoryController->notificationBarContainer();
    container->layout()->addWidget(this);
    container->show();
    connect(repositoryController->document(), &RepositoryDocument::repositoryStatusUpdated, this,
            [this, repositoryController] { repositoryStatusUpdated(repositoryController); });
}

void NotificationBarController::repositoryStatusUpdated(const QObject* sender)
{
    // The signal comes from the document, so the connection passes along the controller it was
    // made for, to be compared here.
    if (sender != repositoryController_.data()) {
        logError(QStringLiteral("Notification bar got the status of another repository view"));
        return;
    }
    // While the document has no status the bar stays as it is.
    if (const auto& status = repositoryController_->document()->repositoryStatus())
        updateState(status->repositoryState);
}

void NotificationBarController::updateState(const RepositoryState& state)
{
    // All are hidden first because the next state may have fewer: after a bisect's Good, Bad and
    // Skip, a rebase may need only Continue.
    for (QPushButton* button : buttons_)
        button->hide();
    NotificationBarContent content = NotificationBarContent::forState(state);
    if (!content.shown) {
        content_ = std::move(content);
        // Only the height changes here, so the lines keep their last words while the bar slides
        // shut.
        hideBar();
        return;
    }
    show(content);
    // The texts first, then the buttons that act on them.
    for (int i = 0; i < content.buttons.size() && i < 3; ++i) {
        buttons_[i]->setText(content.buttons[i]);
        buttons_[i]->show();
    }
    // Moved last, because the texts and the buttons above still read from it.
    content_ = std::move(content);
}

void NotificationBarController::show(const NotificationBarContent& content)
{
    notificationTextView_->setHtml(NotificationBarContent::html(content.text));
    const QString text = NotificationBarContent::plainText(content.text);
    // The bar slides in beside the keys: a screen reader hears what it says once, as it changes.
    if (notificationTextView_->toolTip() != text)
        accessibility::announce(this, text);
    // The tool tip also serves as the memory of the last text, so it may be overwritten only after
    // the comparison above.
    notificationTextView_->setToolTip(text);
    notificationTextView_->setAccessibleName(text);
    if (content.showsProgress) {
        rebaseContainer_->show();
        rebaseTextView_->setHtml(NotificationBarContent::html(content.detail));
        // An empty detail hides just its line; the progress bar beside it stays.
        rebaseTextView_->setVisible(!content.detail.empty());
        rebaseTextView_->setToolTip(NotificationBarContent::plainText(content.detail));
        rebaseTextView_->setAccessibleName(rebaseTextView_->toolTip());
        // Share the row by what each line needs: halves cut the main line and the detail alike.
        auto* row = static_cast<QHBoxLayout*>(layout());
        row->setStretchFactor(notificationTextView_, unwrappedWidth(notificationTextView_));
        row->setStretchFactor(rebaseContainer_, unwrappedWidth(rebaseTextView_) + rebaseProgressIndicator_->width());
        // The maximum goes first because QProgressBar ignores a value outside its range: going
        // from a total of 3 to 5 of 10, the 5 would be dropped.
        rebaseProgressIndicator_->setMaximum(int(content.total));
        rebaseProgressIndicator_->setValue(int(content.done));
    } else {
        rebaseTextView_->clear();
        rebaseTextView_->setToolTip(QString());
        rebaseTextView_->setAccessibleName(QString());
        rebaseContainer_->hide();
    }
    // Must come before the measuring: heightForText() counts a line only if its parent is not
    // hidden, and the main line's parent is the bar itself.
    setVisible(true);
    animateHeight(heightForText());
}

// Sets each line to the height of its own text and returns the bar height for the tallest line in
// view. Lines of 17 and 34 with margins of 2 above and below give 38, unless `shownHeight` is
// larger.
int NotificationBarController::heightForText()
{
    int textHeight = 0;
    for (QTextBrowser* view : {notificationTextView_, rebaseTextView_}) {
        const int height = qCeil(view->document()->size().height());
        view->setFixedHeight(height);
        // A line can be hidden itself or through the progress area around it, and in neither case
        // may it make the bar taller.
        if (!view->isHidden() && view->parentWidget()->isVisibleTo(this))
            textHeight = std::max(textHeight, height);
    }
    const QMargins margins = layout()->contentsMargins();
    return std::max(shownHeight, textHeight + margins.top() + margins.bottom());
}

void NotificationBarController::fitHeightToText()
{
    // Setting text on a closed bar also changes the document's size; without this test that, or a
    // late layout while closing, would open the bar.
    if (targetHeight_ != 0)
        animateHeight(heightForText());
}

void NotificationBarController::hideBar()
{
    animateHeight(0);
}

void NotificationBarController::animateHeight(int height)
{
    // Nothing to do only when the bar already rests at this height; an animation still running is
    // started anew.
    if (targetHeight_ == height && heightAnimation_->state() != QAbstractAnimation::Running &&
        maximumHeight() == height)
        return;
    // Stored before the animation starts, since the handler of its end reads it to decide whether
    // to hide the bar.
    targetHeight_ = height;
    heightAnimation_->stop();
    // Starting from the present height lets a reversal go on without a jump: a bar closed when it
    // has opened to 12 slides back from 12.
    heightAnimation_->setStartValue(maximumHeight());
    heightAnimation_->setEndValue(height);
    heightAnimation_->start();
}

void NotificationBarController::button1Clicked()
{
    if (!repositoryController_ || !repositoryController_->document()->repositoryStatus())
        return;
    const RepositoryState& state = repositoryController_->document()->repositoryStatus()->repositoryState;
    // The first button is Good in a bisect. In the other states with a bar it opens the commit
    // view, which is then told to continue or to select a conflicted file.
    if (state.as<RepositoryState::BisectInProgress>())
        bisectStep(Bisect::Action::good);
    else if (!state.as<RepositoryState::Ok>()) {
        repositoryController_->showCommitView(false);
        // The commit view is a feature of its own: it is asked by name.
        if (QWidget* commitView = repositoryController_->commitView())
            QMetaObject::invokeMethod(commitView, NotificationBarContent::continuesAtOnce(state) ? "continueOperation"
                                                                                                : "selectConflictedFile");
    }
}

// Good, Bad and Skip all end here, so the check for a live controller is made once for the three.
void NotificationBarController::bisectStep(git::bisect::Step action)
{
    if (repositoryController_)
        Bisect::execute(CommandSupport::hostOf(repositoryController_), action);
}

void NotificationBarController::linkClicked(const QUrl& link)
{
    // The link is the full commit id that html() wrote; text that does not parse as one is
    // ignored.
    const std::optional<Sha> sha = Sha::fromString(link.toString());
    if (!sha || !repositoryController_)
        return;
    repositoryController_->showRevisionList();
    repositoryController_->selectRevision(*sha, std::nullopt, true);
}

} // namespace krel
