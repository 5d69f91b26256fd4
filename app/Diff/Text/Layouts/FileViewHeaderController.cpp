/*
 * Drives a bar of buttons that edit display preferences shared by diffs. A click writes the
 * preference, then emits the matching DiffDisplayEvents signal; each header, this one included,
 * answers by rereading the stored value and setting its own buttons. The updating flags make the
 * sending header skip the button that was just clicked. Some preferences depend on the target, so
 * two headers with different targets can show different layouts. The previous and next buttons
 * hold no state and act on the TextDiffView found beside the header at the moment of the click.
 */
#include "Diff/Text/Layouts/FileViewHeaderController.h"

#include "Appearance/FileTypeIconService.h"
#include "Diff/DiffDisplayEvents.h"
#include "Widgets/Buttons/CheckQuietly.h"
#include "Widgets/Labels/FilepathLabel.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVariant>

#include <algorithm>

namespace krel {

namespace PreferenceKey = krel::PreferenceKey;
using krel::UserDefaults;
using Target = TextDiffView::Target;

namespace {

template <class T>
T stored(const krel::Preference<T>& key)
{
    return UserDefaults::standard().value(key);
}

// Only separateRevision remembers this choice apart; the other targets share one key, so turning
// it on for a commit also turns it on for history.
const krel::Preference<bool>& entireFileKey(Target target)
{
    return target == Target::separateRevision ? PreferenceKey::separateRevisionDiffShowEntireFile
                                              : PreferenceKey::diffShowEntireFile;
}

// history and hunkHistory share a key, so a layout chosen in one applies to the other. revision
// leaves the switch by break, and the final return also serves a value outside the enum.
const krel::Preference<int>& layoutKey(Target target)
{
    switch (target) {
    case Target::separateRevision:
        return PreferenceKey::separateRevisionDiffLayoutMode;
    case Target::commit:
        return PreferenceKey::commitDiffLayoutMode;
    case Target::popup:
        return PreferenceKey::popupDiffLayoutMode;
    case Target::history:
    case Target::hunkHistory:
        return PreferenceKey::historyDiffLayoutMode;
    case Target::revision:
        break;
    }
    return PreferenceKey::revisionDiffLayoutMode;
}

// Runs `post` with `flag` set, so that the poster's own handler skips the control just toggled.
template <class Post>
void guarded(bool& flag, Post post)
{
    // The flag only covers handlers that run before post returns, as direct signal connections
    // within one thread do; a queued handler would find it cleared.
    flag = true;
    post();
    flag = false;
}

} // namespace

FileViewHeaderController::FileViewHeaderController(QWidget* parent)
    : QWidget(parent)
    , previousButton_(makeButton(QStringLiteral("▲"), tr("Previous Change"), false))
    , nextButton_(makeButton(QStringLiteral("▼"), tr("Next Change"), false))
    , fileIcon_(new QLabel(this))
    , filepathLabel_(new FilepathLabel(this))
    , ignoreWhitespaces_(makeButton(QStringLiteral("␣"), tr("Ignore Whitespace"), true))
    , showHiddenSymbols_(makeButton(QStringLiteral("¶"), tr("Show Hidden Symbols"), true))
    , wordWrap_(makeButton(QStringLiteral("↩"), tr("Wrap Lines"), true))
    , decrease_(makeButton(QStringLiteral("−"), tr("Fewer Context Lines"), false))
    , increase_(makeButton(QStringLiteral("+"), tr("More Context Lines"), false))
    , showEntireFile_(makeButton(QStringLiteral("≡"), tr("Show Entire File"), true))
    , layoutMode_(makeButton(QStringLiteral("◫"), tr("Side by Side"), true))
    , highlightPixels_(makeButton(QStringLiteral("▦"), tr("Highlight Changed Pixels"), true))
{
    setAttribute(Qt::WA_LayoutOnEntireRect);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    fileIcon_->setFixedSize(16, 16);
    for (QWidget* item : {static_cast<QWidget*>(previousButton_), static_cast<QWidget*>(nextButton_),
                          static_cast<QWidget*>(fileIcon_)})
        layout->addWidget(item);
    layout->addWidget(filepathLabel_, 1);
    for (QToolButton* button : {ignoreWhitespaces_, showHiddenSymbols_, wordWrap_, decrease_, increase_,
                                showEntireFile_, layoutMode_, highlightPixels_})
        layout->addWidget(button);

    // The view is looked up on each click instead of being kept, and either it or its child may be
    // null; then the click does nothing.
    connect(previousButton_, &QToolButton::clicked, this, [this] {
        if (TextDiffView* view = textDiffView(); view && view->child())
            view->child()->scrollToPreviousChange();
    });
    connect(nextButton_, &QToolButton::clicked, this, [this] {
        if (TextDiffView* view = textDiffView(); view && view->child())
            view->child()->scrollToNextChange();
    });
    // toggled is emitted by setChecked as well as by a click, so the update methods below go
    // through checkQuietly and never call setChecked themselves.
    connect(ignoreWhitespaces_, &QToolButton::toggled, this, &FileViewHeaderController::ignoreWhitespacesToggled);
    connect(showHiddenSymbols_, &QToolButton::toggled, this, &FileViewHeaderController::showHiddenSymbolsToggled);
    connect(wordWrap_, &QToolButton::toggled, this, &FileViewHeaderController::wordWrapToggled);
    connect(decrease_, &QToolButton::clicked, this, [this] { changeContextSize(-1); });
    connect(increase_, &QToolButton::clicked, this, [this] { changeContextSize(+1); });
    connect(showEntireFile_, &QToolButton::toggled, this, &FileViewHeaderController::showEntireFileToggled);
    connect(layoutMode_, &QToolButton::toggled, this, &FileViewHeaderController::diffLayoutModeToggled);
    connect(highlightPixels_, &QToolButton::toggled, this, &FileViewHeaderController::highlightPixelsToggled);

    // The slots take no arguments: the value a signal carries is dropped and the preference read
    // instead. Wrap and layout events share one slot because wrapping depends on the layout.
    auto& events = DiffDisplayEvents::shared();
    connect(&events, &DiffDisplayEvents::diffIgnoreWhitespacesChanged, this,
            &FileViewHeaderController::updateIgnoreWhitespacesButton);
    connect(&events, &DiffDisplayEvents::diffTextViewWordWrapChanged, this,
            &FileViewHeaderController::updateLayoutModeAndWordWrapButtons);
    connect(&events, &DiffDisplayEvents::diffShowHiddenSymbolsChanged, this,
            &FileViewHeaderController::updateShowHiddenSymbolsButton);
    connect(&events, &DiffDisplayEvents::diffContextSizeChanged, this,
            &FileViewHeaderController::updateContextSizeButtons);
    connect(&events, &DiffDisplayEvents::diffLayoutModeChanged, this,
            &FileViewHeaderController::updateLayoutModeAndWordWrapButtons);
    connect(&events, &DiffDisplayEvents::imageDiffHighlightPixelsChanged, this,
            &FileViewHeaderController::updateHighlightPixelsButton);

    updateControlsVisibility();
    updateIgnoreWhitespacesButton();
    updateShowHiddenSymbolsButton();
    updateWordWrapButton();
    updateContextSizeButtons();
    if (!layoutModeUpdating_)
        checkQuietly(layoutMode_, isSideBySideLayout());
    updateHighlightPixelsButton();
    updateFilePath();
}

QToolButton* FileViewHeaderController::makeButton(const QString& title, const QString& toolTip, bool checkable)
{
    auto* button = new QToolButton(this);
    button->setText(title);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    return button;
}

// The target selects the preference keys behind the layout and entire file buttons, so both are
// read again.
void FileViewHeaderController::setTarget(Target target)
{
    target_ = target;
    if (!layoutModeUpdating_)
        checkQuietly(layoutMode_, isSideBySideLayout());
    updateContextSizeButtons();
}

void FileViewHeaderController::setFilepath(const std::optional<QString>& path)
{
    filepath_ = path;
    updateFilePath();
}

void FileViewHeaderController::setOldFilepath(const std::optional<QString>& path)
{
    oldFilepath_ = path;
    updateFilePath();
}

void FileViewHeaderController::setMode(FileViewHeaderMode mode)
{
    mode_ = mode;
    updateControlsVisibility();
}

void FileViewHeaderController::setHighlightPixelsToggleButtonEnabled(bool enabled)
{
    highlightPixelsToggleButtonEnabled_ = enabled;
    updateHighlightPixelsButton();
}

TextDiffView* FileViewHeaderController::textDiffView() const
{
    if (!parentWidget())
        return nullptr;
    return parentWidget()->findChild<TextDiffView*>(QString(), Qt::FindDirectChildrenOnly);
}

// The two tests are independent, so none hides both groups and leaves at most the icon and path,
// which updateFilePath controls.
void FileViewHeaderController::updateControlsVisibility()
{
    const bool text = mode_ == FileViewHeaderMode::text;
    for (QToolButton* button : {previousButton_, nextButton_, ignoreWhitespaces_, showHiddenSymbols_, wordWrap_,
                                decrease_, increase_, showEntireFile_, layoutMode_})
        button->setVisible(text);
    const bool image = mode_ == FileViewHeaderMode::image;
    highlightPixels_->setVisible(image);
    highlightPixels_->setFixedWidth(image ? 18 : 0);
}

void FileViewHeaderController::updateIgnoreWhitespacesButton()
{
    if (!ignoreWhitespacesUpdating_)
        checkQuietly(ignoreWhitespaces_, stored(PreferenceKey::diffIgnoreWhitespaces));
}

void FileViewHeaderController::updateShowHiddenSymbolsButton()
{
    if (!showHiddenSymbolsUpdating_)
        checkQuietly(showHiddenSymbols_, stored(PreferenceKey::diffShowHiddenSymbols));
}

// The flag shields only the layout button. Clicking that button still has to reach the wrap
// button, since its enabled state follows the layout.
void FileViewHeaderController::updateLayoutModeAndWordWrapButtons()
{
    if (!layoutModeUpdating_)
        checkQuietly(layoutMode_, isSideBySideLayout());
    updateWordWrapButton();
}

void FileViewHeaderController::updateWordWrapButton()
{
    if (wordWrapUpdating_)
        return;
    // Side by side never wraps.
    const bool sideBySide = isSideBySideLayout();
    // Only the button is cleared here; the stored wrap choice stays, so leaving side by side shows
    // it again.
    checkQuietly(wordWrap_, !sideBySide && stored(PreferenceKey::diffWordWrapKey));
    wordWrap_->setEnabled(!sideBySide);
}

void FileViewHeaderController::updateContextSizeButtons()
{
    // Hunk history does not let the context be changed here, so all three buttons are disabled and
    // the check mark stays as it was.
    if (target_ == Target::hunkHistory) {
        decrease_->setEnabled(false);
        increase_->setEnabled(false);
        showEntireFile_->setEnabled(false);
        return;
    }
    // The step buttons are off while the entire file is shown. They are set before the flag test,
    // so a click on the entire file button switches them too, even though its own check mark is
    // skipped.
    const bool entireFile = stored(entireFileKey(target_));
    showEntireFile_->setEnabled(true);
    decrease_->setEnabled(!entireFile);
    increase_->setEnabled(!entireFile);
    if (!contextSizeUpdating_)
        checkQuietly(showEntireFile_, entireFile);
}

// No updating flag is needed: after a click the preference already holds the button's own state,
// so setting it again changes nothing. While disabled the button reads as off, whatever is stored.
void FileViewHeaderController::updateHighlightPixelsButton()
{
    highlightPixels_->setEnabled(highlightPixelsToggleButtonEnabled_);
    checkQuietly(highlightPixels_, highlightPixelsToggleButtonEnabled_ && stored(PreferenceKey::imageDiffHighlightPixels));
}

// Without a path the old path is not passed on; it is kept and reaches the label once a path is
// set.
void FileViewHeaderController::updateFilePath()
{
    if (!filepath_) {
        fileIcon_->clear();
        filepathLabel_->setFilepath(QString());
        fileIcon_->hide();
        filepathLabel_->hide();
        return;
    }
    // Only the last extension picks the icon, so archive.tar.gz asks for gz; a name without a dot
    // asks for an empty suffix.
    const QIcon icon = FileTypeIconService::shared().icon(QFileInfo(*filepath_).suffix());
    fileIcon_->setPixmap(icon.pixmap(16, 16));
    fileIcon_->show();
    filepathLabel_->show();
    filepathLabel_->setFilepath(*filepath_);
    filepathLabel_->setOldFilepath(oldFilepath_);
}

void FileViewHeaderController::ignoreWhitespacesToggled()
{
    const bool on = ignoreWhitespaces_->isChecked();
    // The value must be stored before the event goes out, because the handlers read the
    // preference; in the reverse order other headers would show the old value. The other toggles
    // keep this order too.
    UserDefaults::standard().set(PreferenceKey::diffIgnoreWhitespaces, on);
    guarded(ignoreWhitespacesUpdating_, [&] { emit DiffDisplayEvents::shared().diffIgnoreWhitespacesChanged(on); });
}

void FileViewHeaderController::showHiddenSymbolsToggled()
{
    const bool on = showHiddenSymbols_->isChecked();
    UserDefaults::standard().set(PreferenceKey::diffShowHiddenSymbols, on);
    guarded(showHiddenSymbolsUpdating_, [&] { emit DiffDisplayEvents::shared().diffShowHiddenSymbolsChanged(on); });
}

void FileViewHeaderController::wordWrapToggled()
{
    const bool on = wordWrap_->isChecked();
    UserDefaults::standard().set(PreferenceKey::diffWordWrapKey, on);
    guarded(wordWrapUpdating_, [&] { emit DiffDisplayEvents::shared().diffTextViewWordWrapChanged(on); });
}

void FileViewHeaderController::changeContextSize(int step)
{
    // Diffs show at least one line of context, so 0 reads as 1: more from 0 gives 2, one line
    // more than is shown.
    const int size = std::max(stored(PreferenceKey::contextSize), 1) + step;
    // The stored size never falls below 0: from 1 a step down gives 1 - 1 = 0, and from 0, read as
    // 1, it gives 0 again. From 3 the steps give 2 and 4.
    UserDefaults::standard().set(PreferenceKey::contextSize, size);
    emit DiffDisplayEvents::shared().diffContextSizeChanged(size);
}

void FileViewHeaderController::showEntireFileToggled()
{
    if (target_ == Target::hunkHistory)
        return;
    const bool on = showEntireFile_->isChecked();
    UserDefaults::standard().set(entireFileKey(target_), on);
    guarded(contextSizeUpdating_, [&] { emit DiffDisplayEvents::shared().diffContextSizeChanged(on); });
}

void FileViewHeaderController::diffLayoutModeToggled()
{
    const bool on = layoutMode_->isChecked();
    // The layout is stored as a number, 1 for side by side and 0 otherwise, and only under this
    // target's key, so the setting of targets with another key is untouched.
    UserDefaults::standard().set(layoutKey(target_), on ? 1 : 0);
    guarded(layoutModeUpdating_, [&] { emit DiffDisplayEvents::shared().diffLayoutModeChanged(on); });
}

void FileViewHeaderController::highlightPixelsToggled()
{
    const bool on = highlightPixels_->isChecked();
    UserDefaults::standard().set(PreferenceKey::imageDiffHighlightPixels, on);
    emit DiffDisplayEvents::shared().imageDiffHighlightPixelsChanged(on);
}

} // namespace krel
