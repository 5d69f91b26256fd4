/*
 * Shows one revision, or the two sides of a comparison, in two stacked rows of labels with a swap
 * button beside them. The show() overloads and showLoading() decide what goes where, and put each
 * row into one of three states: filled from a revision, a placeholder text, or cleared. Bugtracker
 * links for a subject arrive later from a search kept per row in linkSearch_, which is cancelled
 * before the row takes other content. The button reports a click by a signal and its enabled state
 * follows the row written last.
 */
#include "RevisionList/RevisionsHeaderController.h"

#include "Appearance/Theme.h"
#include "Widgets/Images/GitAvatarImageView.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"
#include "Widgets/Labels/ThemedLabel.h"
#include "Widgets/Layout/WidgetExtensions.h"
#include "platform/UserDefaults.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel {

// Borrowed pointers to the widgets of one row, put together afresh by firstRow() and secondRow(),
// so that the filling code is written once for both. `index` selects the row's slot in
// linkSearch_.
struct RevisionsHeaderController::Row {
    int index;
    AttributedTextLine* textView;
    QLabel* dateLabel;
    RoundedBackgroundLabel* shaLabel;
    QLabel* authorLabel;
    RoundedBackgroundLabel* customLabel;
    GitAvatarImageView* avatar;
};

namespace {

AttributedTextLine::Attributes makeHeaderTextAttributes()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(14);
    return {font, Theme::shared().labelColor};
}

} // namespace

RevisionsHeaderController::RevisionsHeaderController(QWidget* parent)
    : QWidget(parent)
    , headerTextAttributes(makeHeaderTextAttributes())
{
    // The parameters are references to the member pointers, so a call sets the members of its row.
    // The widgets are children of the controller, which deletes them.
    auto makeRow = [this](AttributedTextLine*& textView, QLabel*& dateLabel, RoundedBackgroundLabel*& shaLabel,
                          QLabel*& authorLabel, RoundedBackgroundLabel*& customLabel,
                          GitAvatarImageView*& avatar) -> QLayout* {
        avatar = new GitAvatarImageView(this);
        textView = new AttributedTextLine(headerTextAttributes, this);
        customLabel = new RoundedBackgroundLabel(this);
        shaLabel = new RoundedBackgroundLabel(this);
        shaLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        authorLabel = new ThemedLabel({}, this);
        dateLabel = new ThemedLabel({}, this, ThemedLabel::Emphasis::Secondary);

        // customLabel and textView share the top line but not the same moment: fill() hides the
        // first and fillPlaceholder() the second.
        auto* top = new QHBoxLayout;
        top->addWidget(customLabel, 0, Qt::AlignLeft);
        top->addWidget(textView, 1);
        auto* details = new QHBoxLayout;
        details->setSpacing(6);
        details->addWidget(shaLabel);
        details->addWidget(authorLabel);
        details->addWidget(dateLabel);
        details->addStretch();
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addLayout(top);
        texts->addLayout(details);
        auto* row = new QHBoxLayout;
        row->addWidget(avatar, 0, Qt::AlignTop);
        row->addLayout(texts, 1);
        return row;
    };

    auto* rows = new QVBoxLayout;
    rows->addLayout(makeRow(revisionHeaderTextView_, revisionAuthorDateLabel_, revisionShaLabel_,
                            revisionAuthorLabel_, revisionCustomLabel_, authorAvatarImageView_));
    rows->addLayout(makeRow(otherRevisionHeaderTextView_, otherRevisionAuthorDateLabel_, otherRevisionShaLabel_,
                            otherRevisionAuthorLabel_, otherRevisionCustomLabel_, otherAuthorAvatarImageView_));

    swapRevisionsButton_ = new QToolButton(this);
    swapRevisionsButton_->setIcon(Theme::image(QStringLiteral("Swap")));
    swapRevisionsButton_->setToolTip(QStringLiteral("Swap"));
    swapRevisionsButton_->setAccessibleName(QStringLiteral("Swap"));
    swapRevisionsButton_->setAutoRaise(true);
    connect(swapRevisionsButton_, &QToolButton::clicked, this, &RevisionsHeaderController::swapRevisions);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addLayout(rows, 1);
    layout->addWidget(swapRevisionsButton_, 0, Qt::AlignVCenter);

    // A fixed vertical policy holds the header at its size hint when the layout around it has
    // height to spare.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

RevisionsHeaderController::~RevisionsHeaderController()
{
    // Nobody waits for the links any more: stop running the repository's expressions.
    for (const auto& search : linkSearch_)
        if (search)
            search->cancel();
}

RevisionsHeaderController::Row RevisionsHeaderController::firstRow()
{
    return {0, revisionHeaderTextView_, revisionAuthorDateLabel_, revisionShaLabel_, revisionAuthorLabel_,
            revisionCustomLabel_, authorAvatarImageView_};
}

RevisionsHeaderController::Row RevisionsHeaderController::secondRow()
{
    return {1, otherRevisionHeaderTextView_, otherRevisionAuthorDateLabel_, otherRevisionShaLabel_,
            otherRevisionAuthorLabel_, otherRevisionCustomLabel_, otherAuthorAvatarImageView_};
}

// Changes nothing here: the rows stay as they are until show() or showLoading() is called with the
// sides exchanged.
void RevisionsHeaderController::swapRevisions()
{
    emit swapRevisionsRequested();
}

// In a comparison `otherRevision` is the old side and goes first, in the deleted colour, with
// `revision` below it as the added side. Against the working directory `revision` itself is the
// old side and `otherRevision` is ignored. `revision` must not be null; the other two pointers may
// be.
void RevisionsHeaderController::show(const RevisionPtr& revision, const BugtrackerCollection* bugtrackers,
                                     const RevisionPtr& otherRevision, bool compareWithWorkingDirectory)
{
    const Theme& theme = Theme::shared();
    if (compareWithWorkingDirectory) {
        fill(firstRow(), *revision, bugtrackers, theme.diffDeletedColor);
        fillPlaceholder(secondRow(), QStringLiteral("Local Changes"), std::nullopt);
    } else if (otherRevision) {
        fill(firstRow(), *otherRevision, bugtrackers, theme.diffDeletedColor);
        fill(secondRow(), *revision, bugtrackers, theme.diffAddedColor);
    } else {
        fill(firstRow(), *revision, bugtrackers, std::nullopt);
        // What a comparison showed before must not stay beneath the one revision.
        clear(secondRow());
    }
}

// Puts short ids in the same rows and colours that show() uses for the same arguments, so the
// details replace them in place. The avatar of a row with an id is hidden, as its author is not
// known yet.
void RevisionsHeaderController::showLoading(const Sha& sha, const std::optional<Sha>& otherSha,
                                            bool compareWithWorkingDirectory)
{
    const Theme& theme = Theme::shared();
    if (compareWithWorkingDirectory) {
        fillPlaceholder(firstRow(), sha.shortHexString(), theme.diffDeletedColor, false);
        fillPlaceholder(secondRow(), QStringLiteral("Local Changes"), std::nullopt);
    } else if (otherSha) {
        fillPlaceholder(firstRow(), otherSha->shortHexString(), theme.diffDeletedColor, false);
        fillPlaceholder(secondRow(), sha.shortHexString(), theme.diffAddedColor, false);
    } else {
        fillPlaceholder(firstRow(), sha.shortHexString(), std::nullopt, false);
        clear(secondRow());
    }
}

// The sides are settled independently: a loaded revision is shown in full, an id without one as a
// short id, and a missing id in words.
void RevisionsHeaderController::show(const SubmoduleDiffContent& content)
{
    const Theme& theme = Theme::shared();
    // A side without an id is a submodule added or deleted; git's words say which.
    if (content.srcRevision)
        fill(firstRow(), *content.srcRevision, &content.bugtrackers, theme.diffDeletedColor);
    else if (content.srcSha)
        fillPlaceholder(firstRow(), content.srcSha->shortHexString(), theme.diffDeletedColor);
    else
        fillPlaceholder(firstRow(), QStringLiteral("(new submodule)"), theme.diffDeletedColor, false);
    if (content.dstRevision)
        fill(secondRow(), *content.dstRevision, &content.bugtrackers, theme.diffAddedColor);
    else if (content.dstSha)
        fillPlaceholder(secondRow(), content.dstSha->shortHexString(), theme.diffAddedColor);
    else
        fillPlaceholder(secondRow(), QStringLiteral("(submodule deleted)"), theme.diffAddedColor, false);
}

void RevisionsHeaderController::fill(const Row& row, const Revision& revision,
                                     const BugtrackerCollection* bugtrackers, std::optional<ThemeColor> badgeColor)
{
    row.customLabel->hide();

    const QString& message = revision.header().message;
    const qsizetype lineFeed = message.indexOf(u'\n');
    // The subject is the first line: "Fix crash\n\nDetails" gives "Fix crash". A message without a
    // line feed is used whole.
    const QString subject = (lineFeed < 0 ? message : message.left(lineFeed)).trimmed();
    // Must come before the new text: a search still running for the old subject would otherwise
    // put its links on this one.
    cancelLinkSearch(row);
    row.textView->setText(subject);
    if (bugtrackers && !bugtrackers->bugtrackers().isEmpty()) {
        // Read at each fill, so a changed preference takes effect when a revision is next shown.
        const bool enabled = krel::UserDefaults::standard().value(krel::PreferenceKey::showBugtrackerHyperlinks);
        // The callback captures this pointer and not `row`, which refers to a temporary that is
        // gone when the links arrive.
        AttributedTextLine* textView = row.textView;
        linkSearch_[row.index] = bugtrackers->linksAsync(
            subject, enabled, textView, [textView](const QList<BugtrackerLink>& links) { textView->setLinks(links); });
    }
    row.textView->show();
    row.textView->setToolTip(message.trimmed());

    row.shaLabel->setText(revision.sha().shortHexString());
    // Set even without a colour, as the label may still carry the one from an earlier comparison.
    row.shaLabel->setBackgroundColor(std::move(badgeColor));
    row.shaLabel->show();

    row.authorLabel->setText(revision.header().author.name);
    row.authorLabel->show();

    const QDateTime& date = revision.header().authorDate;
    // An invalid date gives an empty label instead of the previous revision's date.
    row.dateLabel->setText(date.isValid() ? WidgetExtensions::formatDateTime(date) : QString());
    row.dateLabel->show();

    row.avatar->setUser(revision.header().author);
    row.avatar->show();
    // The last row written decides. Against local changes the first row enables the button and the
    // placeholder in the second then disables it, so the order of those calls matters.
    swapRevisionsButton_->setEnabled(true);
}

// Hides the row's widgets with their old contents in them, and leaves the swap button as the other
// row set it.
void RevisionsHeaderController::clear(const Row& row)
{
    cancelLinkSearch(row);
    for (QWidget* widget : std::initializer_list<QWidget*>{row.customLabel, row.avatar, row.authorLabel, row.dateLabel,
                                                           row.textView, row.shaLabel})
        widget->hide();
}

void RevisionsHeaderController::cancelLinkSearch(const Row& row)
{
    // The slot is emptied before the cancel, so a second call, or one for a row without a search,
    // finds null and does nothing.
    if (const auto search = std::exchange(linkSearch_[row.index], nullptr))
        search->cancel();
}

// The counterpart of fill(): the text takes the top line alone and the widgets with revision
// details are hidden. A null colour is passed on to the label, replacing what was set before.
void RevisionsHeaderController::fillPlaceholder(const Row& row, const QString& text,
                                                std::optional<ThemeColor> backgroundColor, bool hasAuthor)
{
    cancelLinkSearch(row);
    row.customLabel->setText(text);
    row.customLabel->setBackgroundColor(std::move(backgroundColor));
    row.customLabel->show();
    // Resets the avatar even when it is about to be hidden, so the former author's picture is not
    // tied to a row that no longer shows that author.
    row.avatar->setUser(UserIdentity{});
    row.avatar->setVisible(hasAuthor);
    row.authorLabel->hide();
    row.dateLabel->hide();
    row.textView->hide();
    row.shaLabel->hide();
    swapRevisionsButton_->setEnabled(false);
}

} // namespace krel
