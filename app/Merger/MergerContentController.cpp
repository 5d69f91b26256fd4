/*
 * Shows a conflict's remote and local sides beside an editable result, and binary files in a
 * FileMergeView. The three text panes draw separate views over one shared MergeConflict: a choice
 * or typed text changes that model, then reloadChunk or reloadPanes refreshes the panes and the
 * resolved count from it. updateInProgress_ marks a refresh so that edits of the result are
 * refused meanwhile, and scrollingDriver_ keeps linked scrolling from echoing. The owner sets
 * mergeConflict and mergeMode, then calls showTextMerge or showBinaryMerge; until then the spinner
 * runs.
 */
#include "Merger/MergerContentController.h"

#include "Appearance/Theme.h"
#include "Diff/File/FileMergeView.h"
#include "Diff/Text/Code/LineNumberRulerView.h"
#include "Git/Conflicts/MergeConflictView.h"
#include "Git/Conflicts/ConflictSides.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"
#include "Merger/Text/MergeSourceTextView.h"
#include "Merger/Text/MergeTextView.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Widgets/Views/BusyIndicator.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/Gui/DiffFont.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel {

using krel::PreferenceKey::mergerLayoutOrientation;
using Part = MergeConflictPart;

namespace {

const MergeConflict::ConflictChunk* asConflict(const MergeConflict::ChunkPtr& chunk)
{
    // A null chunk and a chunk of another type both give null, so callers use the result as a
    // plain test. The pointer is borrowed: it is good for as long as the chunk lives.
    return dynamic_cast<const MergeConflict::ConflictChunk*>(chunk.get());
}

// Visits the conflicts in file order and hands them out mutable, which selectAllLines relies on.
// With no conflict set nothing is visited. A visitor may change a chunk but must not add or remove
// chunks, as the loop holds iterators into the list.
template <class Visit>
void forEachConflict(const std::shared_ptr<MergeConflict>& conflict, Visit visit)
{
    if (!conflict)
        return;
    for (const auto& chunk : conflict->chunks)
        if (auto* found = dynamic_cast<MergeConflict::ConflictChunk*>(chunk.get()))
            visit(*found);
}

} // namespace

// The panes, sourcesRow_ and verticalResultContainer_ are created without a parent. The layouts
// and the splitter below adopt them, and with that take over their deletion.
MergerContentController::MergerContentController(krel::RepositoryController* repositoryController, QWidget* parent)
    : QWidget(parent)
    , repositoryController_(repositoryController)
    , layoutOrientationButton_(new QToolButton(this))
    , resolvedLabel_(new QLabel(tr("Resolved:"), this))
    , mergeStatusLabel_(new QLabel(this))
    , editingAllowedLabel_(new QLabel(this))
    , previousButton_(new QToolButton(this))
    , nextButton_(new QToolButton(this))
    , allLocalCheckbox_(new MergerSelectAllCheckbox(this))
    , allRemoteCheckbox_(new MergerSelectAllCheckbox(this))
    , localTextView_(new MergeSourceTextView)
    , remoteTextView_(new MergeSourceTextView)
    , resultTextView_(new MergeTextView)
    , mergeSplitView_(new QSplitter(Qt::Vertical, this))
    , sourcesRow_(new QWidget)
    , verticalResultContainer_(new QWidget)
    , busyIndicator_(new krel::BusyIndicator(this))
    , fileMergeView_(new FileMergeView(this))
{
    layoutOrientationButton_->setObjectName(QStringLiteral("layoutOrientationButton"));
    layoutOrientationButton_->setToolTip(tr("Switch Layout"));
    connect(layoutOrientationButton_, &QToolButton::clicked, this, &MergerContentController::switchLayout);
    previousButton_->setArrowType(Qt::UpArrow);
    previousButton_->setToolTip(tr("Previous Conflict"));
    nextButton_->setArrowType(Qt::DownArrow);
    nextButton_->setToolTip(tr("Next Conflict"));
    // Icon buttons: their tool tips are what a screen reader announces.
    for (QToolButton* button : {layoutOrientationButton_, previousButton_, nextButton_})
        button->setAccessibleName(button->toolTip());
    // The keys go from the current row, where the buttons go from what is in sight.
    const std::pair<QToolButton*, QKeySequence> conflictKeys[] = {{previousButton_, QKeySequence(Qt::ALT | Qt::Key_Up)},
                                                                  {nextButton_, QKeySequence(Qt::ALT | Qt::Key_Down)}};
    for (const auto& [button, key] : conflictKeys) {
        // The accessible name was taken from the tool tip in the loop above, so it stays "Next
        // Conflict" while the tip gains its key in brackets. Swapping the two loops would put the
        // key into the name as well.
        button->setToolTip(QStringLiteral("%1 (%2)").arg(button->toolTip(), key.toString(QKeySequence::NativeText)));
        auto* shortcut = new QShortcut(key, this);
        // The direction is stored as a bool when connecting, because button is a binding of this
        // loop and is gone when the shortcut fires.
        connect(shortcut, &QShortcut::activated, this, [this, next = button == nextButton_] { goToConflict(next); });
    }
    remoteTextView_->setAccessibleName(tr("Remote"));
    localTextView_->setAccessibleName(tr("Local"));
    resultTextView_->setAccessibleName(tr("Result"));
    connect(previousButton_, &QToolButton::clicked, this, [this] { nextChunk(false); });
    connect(nextButton_, &QToolButton::clicked, this, [this] { nextChunk(true); });
    mergeStatusLabel_->setObjectName(QStringLiteral("mergeStatusLabel"));
    mergeStatusLabel_->setAlignment(Qt::AlignCenter);
    QFont secondary = editingAllowedLabel_->font();
    secondary.setPointSizeF(secondary.pointSizeF() * 0.9);
    editingAllowedLabel_->setFont(secondary);
    editingAllowedLabel_->setForegroundRole(QPalette::PlaceholderText);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    bar->addWidget(layoutOrientationButton_);
    bar->addWidget(editingAllowedLabel_);
    bar->addStretch(1);
    bar->addWidget(resolvedLabel_);
    bar->addWidget(mergeStatusLabel_);
    bar->addWidget(previousButton_);
    bar->addWidget(nextButton_);

    // The remote side comes in from the left and the local one from the right.
    auto* headers = new QHBoxLayout;
    headers->setContentsMargins(4, 0, 4, 0);
    headers->addWidget(allRemoteCheckbox_, 1);
    headers->addWidget(allLocalCheckbox_, 1);
    auto* resultHeader = new QWidget(this);
    // updateLayoutOrientation finds this widget by its object name. It is an empty spacer: shown
    // in the vertical layout, it takes a third share of the row, so the two checkboxes stay above
    // their own panes.
    resultHeader->setObjectName(QStringLiteral("resultHeader"));
    headers->addWidget(resultHeader, 1);
    resultHeader->hide();

    auto* sources = new QHBoxLayout(sourcesRow_);
    sources->setContentsMargins(0, 0, 0, 0);
    sources->setSpacing(2);
    sources->addWidget(remoteTextView_, 1);
    sources->addWidget(localTextView_, 1);
    sources->addWidget(verticalResultContainer_, 1);
    // This layout has to exist before the first updateLayoutOrientation, which adds the result
    // pane to it for the vertical layout.
    auto* verticalResult = new QVBoxLayout(verticalResultContainer_);
    verticalResult->setContentsMargins(1, 0, 1, 0);
    verticalResultContainer_->hide();
    mergeSplitView_->addWidget(sourcesRow_);
    // The result starts as the splitter's second widget. updateLayoutOrientation looks for it at
    // that index to tell whether it still has to be moved.
    mergeSplitView_->addWidget(resultTextView_);
    mergeSplitView_->setChildrenCollapsible(false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    root->addLayout(bar);
    root->addLayout(headers);
    // The splitter, the file view and the spinner have equal stretch. Hidden widgets take no room
    // in a layout, so whichever one is shown alone gets the whole height.
    root->addWidget(mergeSplitView_, 1);
    root->addWidget(fileMergeView_, 1);
    root->addWidget(busyIndicator_, 1, Qt::AlignCenter);

    // Everything waits for the owner to decide the mode.
    mergeSplitView_->hide();
    editingAllowedLabel_->hide();
    fileMergeView_->hide();
    mergeStatusLabel_->hide();
    previousButton_->hide();
    nextButton_->hide();
    resolvedLabel_->hide();
    mergeStatusLabel_->setAutoFillBackground(true);
    mergeStatusLabel_->setMargin(2);

    setupPane(localTextView_, Part::local);
    setupPane(remoteTextView_, Part::remote);
    setupPane(resultTextView_, Part::merged);
    // Both source panes share the same four slots: the line or chunk that is passed along knows
    // its side, so the slots need not know the sender.
    for (MergeSourceTextView* source : {localTextView_, remoteTextView_}) {
        connect(source, &MergeSourceTextView::addLineRequested, this, &MergerContentController::addLine);
        connect(source, &MergeSourceTextView::removeLineRequested, this, &MergerContentController::removeLine);
        connect(source, &MergeSourceTextView::addChunkRequested, this, &MergerContentController::addChunk);
        connect(source, &MergeSourceTextView::removeChunkRequested, this, &MergerContentController::removeChunk);
    }
    connect(allRemoteCheckbox_, &MergerSelectAllCheckbox::userToggled, this, &MergerContentController::selectAllRemoteLines);
    connect(allLocalCheckbox_, &MergerSelectAllCheckbox::userToggled, this, &MergerContentController::selectAllLocalLines);
    localTextView_->setShowDocumentSchemeInRuler(true);
    resultTextView_->setEditable(true);
    // The answer goes back through the taken pointer while the signal is being emitted. The
    // connection must therefore stay direct; a queued one would write after the sender had moved
    // on.
    connect(resultTextView_, &MergeTextView::changeRequested, this,
            [this](qsizetype from, qsizetype to, const QString& text, bool* taken) { *taken = shouldChangeText(from, to, text); });

    if (repositoryController_) {
        fileMergeView_->setRepositoryController(repositoryController_);
        fileMergeView_->setGitModule(repositoryController_->document()->gitModule());
    }
    busyIndicator_->startAnimation();
    // A stored 1 means vertical and any other value horizontal, the same reading switchLayout
    // uses.
    orientation_ = krel::UserDefaults::standard().value(mergerLayoutOrientation) == 1 ? MergerLayoutOrientation::vertical
                                                                                       : MergerLayoutOrientation::horizontal;
    // Runs last, since it moves widgets that must already sit in their layouts. For horizontal the
    // result is already in place, so only the button and the label change.
    updateLayoutOrientation();
}

MergerContentController::~MergerContentController() = default;

void MergerContentController::setupPane(MergeTextView* view, MergeConflictPart mode)
{
    view->setup();
    view->setMode(mode);
    view->setWordWrap(false);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Both bars report the pane rather than themselves, as boundsDidChange reads the two positions
    // from it together.
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this, view] { boundsDidChange(view); });
}

void MergerContentController::setupSelectAllCheckboxes(const RepositoryState& repositoryState)
{
    if (!repositoryController_ || !repositoryController_->document()->gitModule())
        return;
    // The sides as the conflict view names them: during a rebase HEAD may be the local side.
    const ConflictSides sides = ConflictSides::of(repositoryState);
    const std::pair<MergerSelectAllCheckbox*, const ConflictSide*> pairs[] = {{allRemoteCheckbox_, &sides.remote},
                                                                              {allLocalCheckbox_, &sides.local}};
    for (const auto& [checkbox, side] : pairs) {
        // The point is shown at once. A side that has a commit also loads its details, and the
        // callback fills them in when they arrive.
        checkbox->setGitPoint(side->gitPoint);
        if (side->commit)
            ConflictSides::loadDetails(repositoryController_->document()->gitModule(), *side->commit, checkbox,
                                       [checkbox](RevisionDetailsPtr details) { checkbox->setRevisionDetails(std::move(details)); });
    }
}

// mergeConflict has to be set before this call: without it reloadPanes returns early and the panes
// stay empty. The checkbox states are computed separately because reloadPanes leaves them alone.
void MergerContentController::showTextMerge()
{
    mergeSplitView_->show();
    editingAllowedLabel_->show();
    mergeStatusLabel_->show();
    previousButton_->show();
    nextButton_->show();
    layoutOrientationButton_->show();
    reloadPanes(true);
    updateSelectAllCheckboxStates();
    // The spinner stays until the panes have been laid out once.
    QTimer::singleShot(0, this, &MergerContentController::firstLayoutDone);
}

// The text panes and the count badge stay hidden, as the constructor left them. The side is then
// chosen by the two checkboxes, which selectAllLines keeps exclusive in binary mode.
void MergerContentController::showBinaryMerge()
{
    fileMergeView_->show();
    busyIndicator_->stopAnimation();
    busyIndicator_->hide();
    layoutOrientationButton_->hide();
    fileMergeView_->setContent(fileDiffContentResult);
    fileMergeView_->reload();
}

void MergerContentController::firstLayoutDone()
{
    // loaded_ makes this a one-time step, so a later call cannot scroll the user back to the first
    // conflict.
    if (loaded_)
        return;
    // The spinner shares the height with the panes: they take their full size before the first
    // conflict is scrolled to against it.
    busyIndicator_->stopAnimation();
    busyIndicator_->hide();
    // Hiding the spinner merely schedules a new layout. Activating it here gives the panes their
    // final height now, which scrollToRange needs to judge what is in view.
    layout()->activate();
    if (const auto& view = localTextView_->mergeConflictView())
        for (const MergeConflictView::Chunk& chunk : view->chunks())
            if (asConflict(chunk.origin)) {
                scrollToRange(localTextView_, chunk.start, chunk.end());
                break;
            }
    loaded_ = true;
}

void MergerContentController::scrollToRange(MergeTextView* pane, qsizetype start, qsizetype end)
{
    const QRectF rect = pane->rectForCharacterRange(start, end);
    const QRectF visible = pane->visibleRect();
    if (rect.top() >= visible.top() && rect.bottom() <= visible.bottom())
        return;
    // A little of what comes before shows where the conflict sits.
    pane->verticalScrollBar()->setValue(int(std::max(0.0, rect.top() - 3 * pane->lineHeight())));
}

// Builds new views over the shared conflict for the three panes. rebuildLines is true when rows
// may have been added, removed or exchanged, and false for typing within a line. Without a
// repository module or a conflict it returns and leaves the panes as they were.
void MergerContentController::reloadPanes(bool rebuildLines)
{
    if (!repositoryController_ || !repositoryController_->document()->gitModule() || !mergeConflict)
        return;
    // Typing that keeps the lines keeps the panes' font and tabs as well.
    if (rebuildLines) {
        const QFont font = krel::DiffFont::of(krel::UserDefaults::standard());
        const qint64 tabWidth = repositoryController_->document()->gitModule()->settings().values().tabWidth;
        // The setting counts columns, the text view wants a distance: a tab width of 4 with a
        // space 8 wide gives 32.
        const qreal tabStop = qreal(tabWidth) * QFontMetricsF(font).horizontalAdvance(u' ');
        for (MergeTextView* view : {static_cast<MergeTextView*>(remoteTextView_),
                                    static_cast<MergeTextView*>(localTextView_), resultTextView_}) {
            if (view->textFont() != font)
                view->setTextFont(font);
            view->setTabStopDistance(tabStop);
        }
    }
    auto remote = std::make_shared<MergeConflictView>(mergeConflict, Part::remote, true);
    auto local = std::make_shared<MergeConflictView>(mergeConflict, Part::local, true);
    auto merged = std::make_shared<MergeConflictView>(mergeConflict, Part::merged, true);
    // Replacing a pane's content may reach the result's change hook. While the flag is up
    // shouldChangeText refuses, so a refresh is not taken for typing and written back to the
    // conflict.
    updateInProgress_ = true;
    remoteTextView_->setMergeConflictView(std::move(remote), rebuildLines);
    localTextView_->setMergeConflictView(std::move(local), rebuildLines);
    resultTextView_->setMergeConflictView(std::move(merged), rebuildLines);
    updateInProgress_ = false;
    updateMergeStatus();
    emit selectionChanged();
}

// Returns the resolved count first, then the total. A conflict counts as resolved once its result
// holds a line, whether taken or typed, and as open again when the result is emptied. Three
// conflicts of which two have result lines give {2, 3}.
std::pair<int, int> MergerContentController::conflictCounts() const
{
    int total = 0;
    int resolved = 0;
    forEachConflict(mergeConflict, [&](const MergeConflict::ConflictChunk& chunk) {
        ++total;
        resolved += chunk.resultLines.isEmpty() ? 0 : 1;
    });
    return {resolved, total};
}

QString MergerContentController::mergeStatusText() const
{
    const auto [resolved, total] = conflictCounts();
    // No conflicts at all gives 0 of 0, which also reads as resolved. Otherwise the plural follows
    // the resolved number: "Resolved 1 conflict of 3", but "Resolved 0 conflicts of 3".
    if (resolved == total)
        return QStringLiteral("All conflicts resolved");
    return QStringLiteral("Resolved %1 conflict%2 of %3").arg(resolved).arg(resolved == 1 ? "" : "s").arg(total);
}

void MergerContentController::updateMergeStatus(const QString& choice)
{
    const auto [resolved, total] = conflictCounts();
    QColor background;
    if (resolved != total) {
        const QColor red(Qt::red);
        // Mixes the red with a fifth of white: the red part stays 1.0, and green and blue rise
        // from 0 to 0.2.
        background = QColor::fromRgbF(red.redF() * 0.8 + 0.2, red.greenF() * 0.8 + 0.2, red.blueF() * 0.8 + 0.2);
    } else {
        background = QColor(40, 170, 70);
    }
    mergeStatusLabel_->setText(QStringLiteral(" %1/%2 ").arg(resolved).arg(total));
    mergeStatusLabel_->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: %1; border-radius: 5px; }").arg(background.name()));
    const QString status = mergeStatusText();
    mergeStatusLabel_->setToolTip(status);
    // The badge shows counts in colour; a screen reader hears the words, and each change of them.
    const bool changed = mergeStatusLabel_->accessibleName() != status;
    mergeStatusLabel_->setAccessibleName(status);
    if (!choice.isEmpty())
        accessibility::announce(this, tr("%1. %2").arg(choice, status));
    else if (changed)
        accessibility::announce(this, status);
}

// Refreshes a single chunk in the three panes. The position found in mergeConflict->chunks is
// passed to each pane, so the views must keep their chunks in the conflict's order.
void MergerContentController::reloadChunk(const MergeConflict::Chunk* changed, const QString& said)
{
    if (!repositoryController_ || !repositoryController_->document()->gitModule() || !mergeConflict)
        return;
    const auto& chunks = mergeConflict->chunks;
    // The search compares addresses, not contents, since two conflicts may hold the same text.
    const qsizetype index =
        std::find_if(chunks.cbegin(), chunks.cend(), [changed](const auto& chunk) { return chunk.get() == changed; }) -
        chunks.cbegin();
    // A chunk that is not in the list, such as the null from an expired parent, has no position to
    // reload, so everything is rebuilt.
    if (index == chunks.size()) {
        reloadPanes(true);
        return;
    }
    updateInProgress_ = true;
    for (MergeTextView* view : {static_cast<MergeTextView*>(remoteTextView_), static_cast<MergeTextView*>(localTextView_),
                                resultTextView_})
        view->reloadChunk(index);
    updateInProgress_ = false;
    updateMergeStatus(said);
    emit selectionChanged();
}

void MergerContentController::afterChoice(const MergeConflict::Chunk* changed, const QString& said)
{
    // Only the chunk of the choice changed: the other rows stay, and move when its height changed.
    reloadChunk(changed, said);
    // A single line can complete a side or break it, so the two boxes are worked out again after
    // every choice.
    updateSelectAllCheckboxStates();
    logInfo(mergeStatusText());
}

namespace {

QString shownText(const MergeConflict::Line& line)
{
    // A blank line would be announced as silence, so it is named in words instead.
    const QString text = line.originalString.trimmed();
    return text.isEmpty() ? MergerContentController::tr("the empty side") : text;
}

// The side a pane chunk shows, by the lines it can take.
QString sideOf(const MergeConflictView::Chunk& chunk)
{
    // A source pane shows one side, so the first selectable line settles the answer for the whole
    // chunk. A chunk without such a line falls through to the neutral wording.
    for (const MergeConflictView::Line& line : chunk.lines)
        if (const auto* selectable = dynamic_cast<const MergeConflict::SelectableLine*>(line.origin.get()))
            return selectable->viewMode == Part::local ? MergerContentController::tr("the local side")
                                                       : MergerContentController::tr("the remote side");
    return MergerContentController::tr("this side");
}

} // namespace

void MergerContentController::addLine(const MergeConflictView::Line& line)
{
    logInfo(QStringLiteral("Row added: %1").arg(line.lineNumber));
    // Lines that are not selectable fail the cast and are ignored: they offer no choice.
    auto* selectable = dynamic_cast<MergeConflict::SelectableLine*>(line.origin.get());
    if (!selectable)
        return;
    selectable->select();
    // lock() returns a temporary owner that lives until this statement ends, so the raw pointer
    // holds throughout afterChoice. If the parent is gone the pointer is null, and reloadChunk
    // rebuilds all panes.
    afterChoice(selectable->parentChunk.lock().get(), tr("Taken: %1").arg(shownText(*selectable)));
}

void MergerContentController::removeLine(const MergeConflictView::Line& line)
{
    logInfo(QStringLiteral("Row removed: %1").arg(line.lineNumber));
    auto* selectable = dynamic_cast<MergeConflict::SelectableLine*>(line.origin.get());
    if (!selectable)
        return;
    // A line that is not selected has no place in the result to leave.
    if (selectable->isSelected)
        selectable->leaveResult();
    afterChoice(selectable->parentChunk.lock().get(), tr("Removed: %1").arg(shownText(*selectable)));
}

void MergerContentController::addChunk(const MergeConflictView::Chunk& chunk)
{
    logInfo(QStringLiteral("Chunk added: %1-%2").arg(chunk.firstRow).arg(chunk.rowEnd));
    chunk.selectAllLines();
    // Both arguments are read from the chunk before afterChoice runs. Keep it so: the call reloads
    // the panes the chunk came from.
    afterChoice(chunk.origin.get(), tr("Taken: %1 of this conflict").arg(sideOf(chunk)));
}

void MergerContentController::removeChunk(const MergeConflictView::Chunk& chunk)
{
    logInfo(QStringLiteral("Chunk removed: %1-%2").arg(chunk.firstRow).arg(chunk.rowEnd));
    chunk.deselectAllLines();
    afterChoice(chunk.origin.get(), tr("Removed: %1 of this conflict").arg(sideOf(chunk)));
}

void MergerContentController::selectAllRemoteLines() { selectAllLines(true); }
void MergerContentController::selectAllLocalLines() { selectAllLines(false); }

// Called after a box has been toggled, so isOn() is already the new state. Nothing happens until
// the owner has set a mode.
void MergerContentController::selectAllLines(bool remote)
{
    if (!mergeMode)
        return;
    MergerSelectAllCheckbox* own = remote ? allRemoteCheckbox_ : allLocalCheckbox_;
    MergerSelectAllCheckbox* other = remote ? allLocalCheckbox_ : allRemoteCheckbox_;
    if (*mergeMode == MergeMode::binary) {
        // One side or none: the two never stay on together.
        if (own->isOn())
            other->setOn(false);
        emit selectionChanged();
        return;
    }
    const bool on = own->isOn();
    forEachConflict(mergeConflict, [&](MergeConflict::ConflictChunk& chunk) {
        // Clearing comes first in both directions. For a box switched off that is the whole job;
        // for one switched on, the lines of its side are then taken in their order.
        chunk.deselectAllLines();
        if (!on)
            return;
        for (const auto& line : remote ? chunk.remoteLines() : chunk.localLines())
            if (!line->isSelected)
                line->select();
    });
    localTextView_->ruler()->update();
    remoteTextView_->ruler()->update();
    // Any number of conflicts may have changed, so the panes are rebuilt whole rather than chunk
    // by chunk.
    reloadPanes(true);
    updateSelectAllCheckboxStates();
}

void MergerContentController::updateSelectAllCheckboxStates()
{
    bool anyRemote = false;
    bool allRemote = true;
    bool anyLocal = false;
    bool allLocal = true;
    // The flags run on across all conflicts, so one line left out anywhere is enough to make all
    // false for its side.
    const auto scan = [](const auto& lines, bool& any, bool& all) {
        for (const auto& line : lines) {
            any = any || line->isSelected;
            all = all && line->isSelected;
        }
    };
    forEachConflict(mergeConflict, [&](const MergeConflict::ConflictChunk& chunk) {
        scan(chunk.remoteLines(), anyRemote, allRemote);
        scan(chunk.localLines(), anyLocal, allLocal);
    });
    // A box is on when its whole side is taken and nothing of the other. With all remote lines
    // selected and no local one, remote is on; select one local line too and both boxes are off.
    allLocalCheckbox_->setOn(allLocal && !anyRemote);
    allRemoteCheckbox_->setOn(allRemote && !anyLocal);
}

// Moves by what the local pane has in sight, not by the caret, and leaves focus and selection
// alone. The other panes follow through boundsDidChange.
void MergerContentController::nextChunk(bool next)
{
    const auto& view = localTextView_->mergeConflictView();
    const auto visible = localTextView_->visibleCharacterRange();
    if (!view || !visible)
        return;
    // s and e are the character positions where the visible text begins and ends; chunk starts and
    // ends are compared with them.
    const qsizetype s = visible->first;
    const qsizetype e = visible->second;
    const QList<MergeConflictView::Chunk>& chunks = view->chunks();
    const MergeConflictView::Chunk* found = nullptr;
    // Where the view scrolls to show a chunk: its first line three lines below the top.
    const auto scrollTarget = [this](const MergeConflictView::Chunk& chunk) {
        const QRectF rect = localTextView_->rectForCharacterRange(chunk.start, chunk.end());
        return int(std::max(0.0, rect.top() - 3 * localTextView_->lineHeight()));
    };
    if (next) {
        // The next conflict is the first below the top that is not in full view, even one that
        // shows only its first line at the bottom edge. One in full view has been seen: going to
        // it moved the panes a line or two, not to the next conflict.
        const int current = localTextView_->verticalScrollBar()->value();
        const QRectF shown = localTextView_->visibleRect();
        const auto inFullView = [&](const MergeConflictView::Chunk& chunk) {
            const QRectF rect = localTextView_->rectForCharacterRange(chunk.start, chunk.end());
            return rect.top() >= shown.top() && rect.bottom() <= shown.bottom();
        };
        // The comparison with current matters for a conflict taller than the pane, which is never
        // in full view. After a jump to its target at 352 the bar stands at 352, so 352 > 352
        // fails and the next press moves on instead of finding it again.
        for (const MergeConflictView::Chunk& chunk : chunks)
            if (asConflict(chunk.origin) && chunk.start > s && !inFullView(chunk) && scrollTarget(chunk) > current) {
                found = &chunk;
                break;
            }
    } else {
        // Walks from the last chunk upwards, so the first match is the nearest one above.
        for (auto it = chunks.crbegin(); it != chunks.crend(); ++it) {
            const qsizetype a = it->start;
            const qsizetype b = it->end();
            // For a chunk with text these tests come down to b <= s: it ends at or before the
            // first visible character. With s 100 and e 300, a chunk from 40 to 90 matches, while
            // one from 80 to 120, cut by the top edge, does not.
            if (asConflict(it->origin) && b <= e && a <= e && (a < s || a >= e) && (b <= s || a > s)) {
                found = &*it;
                break;
            }
        }
    }
    if (!found)
        return;
    localTextView_->verticalScrollBar()->setValue(scrollTarget(*found));
}

MergeTextView* MergerContentController::paneWithKeys() const
{
    // Focus may rest on a widget inside a pane, so the search climbs the parents until it meets
    // one of the three. Null means the focus is elsewhere.
    for (QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
        for (MergeTextView* pane : {static_cast<MergeTextView*>(localTextView_), static_cast<MergeTextView*>(remoteTextView_),
                                    resultTextView_})
            if (focus == pane)
                return pane;
    return nullptr;
}

void MergerContentController::goToConflict(bool next)
{
    MergeTextView* pane = paneWithKeys();
    if (!pane) {
        pane = localTextView_;
        // With the focus outside the panes the local one takes it, so that the following key press
        // starts from the caret this one leaves.
        pane->setFocus(Qt::ShortcutFocusReason);
    }
    if (!pane->mergeConflictView())
        return;
    const int row = pane->currentRow();
    // A caret at the start of a row, with nothing chosen, is still before it: in a new pane the
    // first conflict may start there. Where the keys last put it, it is on its conflict.
    const auto [low, high] = pane->selectedRange();
    // onRow decides whether a conflict starting on the caret's own row still counts as next. In a
    // new pane with a conflict at row 0 it is false, so the first press goes there; the caret is
    // then remembered, and the second press goes past it.
    const bool onRow = high > low || pane->cursorPosition() > pane->rowStart(row) ||
                       (conflictCaret_.first == pane && conflictCaret_.second == pane->cursorPosition());
    int total = 0;
    int number = 0;
    const MergeConflictView::Chunk* found = nullptr;
    for (const MergeConflictView::Chunk& chunk : pane->mergeConflictView()->chunks()) {
        if (!asConflict(chunk.origin))
            continue;
        ++total;
        // Next keeps the first match, previous overwrites until the last; the loop runs to the end
        // either way because total is announced. With conflicts at rows 5, 12 and 30 and the caret
        // on the one at 12, next finds number 3 and previous number 1. From row 14, previous finds
        // the one at 12.
        if (next ? !found && (chunk.firstRow > row || (chunk.firstRow == row && !onRow)) : chunk.firstRow < row) {
            found = &chunk;
            number = total;
        }
    }
    if (!found) {
        QApplication::beep();
        accessibility::announce(this, next ? tr("No next conflict") : tr("No previous conflict"));
        return;
    }
    const bool resolved = !found->origin->resultLines.isEmpty();
    const qsizetype start = found->start;
    const qsizetype end = found->end();
    // The result is typed in: its caret goes to the row, where a chosen row would be typed over.
    if (pane->isEditable())
        pane->setCursorPosition(start);
    else
        pane->chooseWholeRow(int(found->firstRow));
    // Taken after the caret has moved, since the next press compares against this exact position.
    // Once the user moves the caret elsewhere the match fails and the ordinary rules apply.
    conflictCaret_ = {pane, pane->cursorPosition()};
    scrollToRange(pane, start, end);
    accessibility::announce(this, resolved ? tr("Conflict %1 of %2, resolved").arg(number).arg(total)
                                           : tr("Conflict %1 of %2, not resolved").arg(number).arg(total));
}

// Applies an edit of the result to the conflict and reloads the panes from there. Returns true
// when that was done; a refusal returns false before anything has changed.
bool MergerContentController::shouldChangeText(qsizetype start, qsizetype end, const QString& typed)
{
    if (updateInProgress_) {
        logWarning("mergeTextView: request to update text, while update in progress");
        return false;
    }
    // The shared copy keeps this view alive for the whole edit, even once reloadPanes has given
    // the pane a new one.
    const std::shared_ptr<MergeConflictView> view = resultTextView_->mergeConflictView();
    if (!view)
        return false;
    // A file of CR LF lines stays one: a caret after a line's end types before its break, and
    // Return or pasted lines take the break the line has.
    const auto [from, to] = view->wholeLineBreaks(start, end);
    const QString text = view->withLineBreaksAt(from, typed);
    // The rows that keep the panes level are not the user's; neither is the place right before one.
    if (view->hasAlignmentLine(from, to)) {
        logWarning("skip service line edit");
        QApplication::beep();
        return false;
    }
    // Decided before the removal, while the range can still be looked up. Typing a letter within a
    // line gives false and the rows are kept; a break in the text, or a range over two lines,
    // changes the rows and gives true.
    const bool containsNewlines = text.contains(u'\n') || view->lines(from, to).size() > 1;
    // The typed text stays out of the log: it may be anything.
    logInfo(QStringLiteral("Replace {%1, %2} with %3 characters. changeContainsNewlines: %4")
                .arg(from)
                .arg(to - from)
                .arg(text.size())
                .arg(containsNewlines ? "true" : "false"));
    view->removeRange(from, to);
    std::shared_ptr<MergeConflictView> target = view;
    // When text replaces a selection, the insertion goes through a new view built from the
    // conflict as the removal left it. The position from still fits, as nothing before it was
    // touched. A plain insertion or deletion needs no second view.
    if (to > from && !text.isEmpty())
        target = std::make_shared<MergeConflictView>(view->mergeConflict(), Part::merged, true);
    target->insert(from, text);
    updateInProgress_ = true;
    reloadPanes(containsNewlines);
    updateInProgress_ = false;
    // Placed after the reload, which replaces the pane's view. The length is that of the adjusted
    // text, so a CR LF break counts as two: replacing 10 to 13 with "ab" leaves the caret at 12.
    resultTextView_->setCursorPosition(from + text.size());
    return true;
}

void MergerContentController::switchLayout()
{
    // The stored value decides, not orientation_: a 1 turns to horizontal and is stored as 0,
    // anything else turns to vertical and is stored as 1.
    const bool vertical = krel::UserDefaults::standard().value(mergerLayoutOrientation) != 1;
    orientation_ = vertical ? MergerLayoutOrientation::vertical : MergerLayoutOrientation::horizontal;
    updateLayoutOrientation();
    krel::UserDefaults::standard().set(mergerLayoutOrientation, vertical ? 1 : 0);
}

void MergerContentController::updateLayoutOrientation()
{
    auto* resultHeader = findChild<QWidget*>(QStringLiteral("resultHeader"));
    if (orientation_ == MergerLayoutOrientation::vertical) {
        // The button names the layout a click would lead to, not the current one.
        layoutOrientationButton_->setText(tr("Horizontal"));
        layoutOrientationButton_->setIcon(Theme::image(QStringLiteral("MergerHorizontal")));
        // Adding the pane to this layout also takes it out of the splitter, as a widget has one
        // parent.
        verticalResultContainer_->layout()->addWidget(resultTextView_);
        verticalResultContainer_->show();
        if (resultHeader)
            resultHeader->show();
        // The result now stands beside the sources and scrolls with them. Its hidden bar still
        // holds a position, so boundsDidChange can go on moving it.
        resultTextView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        resolvedLabel_->show();
        editingAllowedLabel_->setText(tr("The result on the right can be edited"));
    } else {
        layoutOrientationButton_->setText(tr("Vertical"));
        layoutOrientationButton_->setIcon(Theme::image(QStringLiteral("MergerVertical")));
        editingAllowedLabel_->setText(tr("The result below can be edited"));
        // Already in place, as on the first call from the constructor: leaving here keeps the
        // divider where it is.
        if (mergeSplitView_->count() == 2 && mergeSplitView_->widget(1) == resultTextView_)
            return;
        mergeSplitView_->addWidget(resultTextView_);
        verticalResultContainer_->hide();
        if (resultHeader)
            resultHeader->hide();
        // The result keeps its 200 points as the sheet grows; the sides take the rest.
        mergeSplitView_->setStretchFactor(0, 1);
        mergeSplitView_->setStretchFactor(1, 0);
        // Before the first layout the splitter may have little or no height. The floor of 400
        // leaves the sources at least 200; a height of 700 is shared as 500 and 200.
        const int height = std::max(mergeSplitView_->height(), 400);
        mergeSplitView_->setSizes({height - 200, 200});
        resultTextView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        resolvedLabel_->hide();
    }
}

void MergerContentController::boundsDidChange(MergeTextView* driver)
{
    // The panes' own scrolls answer back through the same signal: only the driver moves others.
    if (scrollingDriver_ && scrollingDriver_ != driver)
        return;
    // Setting a bar below emits at once and re-enters this method with the target as driver, where
    // the check above ends it. As the signals arrive within the loop, the mark can be cleared
    // right after it.
    scrollingDriver_ = driver;
    const int x = driver->horizontalScrollBar()->value();
    const int y = driver->verticalScrollBar()->value();
    for (MergeTextView* target : {static_cast<MergeTextView*>(localTextView_), static_cast<MergeTextView*>(remoteTextView_),
                                  resultTextView_})
        if (target != driver) {
            // A bar limits the value to its own range, so a pane with shorter lines stops at its
            // edge while the others go further.
            target->horizontalScrollBar()->setValue(x);
            target->verticalScrollBar()->setValue(y);
        }
    scrollingDriver_ = nullptr;
}

} // namespace krel
