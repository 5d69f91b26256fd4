/*
 * Shows which special mode the revision list is in and offers a link to leave it. Each data
 * delivery passes through repositoryDataUpdated, which picks the mode, sets the texts and height
 * and signals the change. A click goes to leaveMode, which only emits a request: the bar itself
 * changes when new data is delivered.
 */
#include "RevisionList/RevisionListStatusBar.h"

#include "Appearance/Theme.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Widgets/Labels/ThemedLabel.h"
#include "Widgets/Labels/TruncatingLabel.h"
#include "Widgets/TextFields/ReferenceTextField.h"

#include <QFontDatabase>
#include <QHBoxLayout>

namespace krel {

namespace {

ReferenceTextField::FontAttributes linkAttributes(bool underline)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(12);
    return {font, Theme::shared().hyperlinkTextColor, underline};
}

} // namespace

RevisionListStatusBar::RevisionListStatusBar(QWidget* parent)
    : QWidget(parent)
    , contentView_(new QWidget(this))
    , headerLabel_(new ThemedLabel(QStringLiteral("Filtered by:"), contentView_))
    , statusLabel_(new TruncatingLabel({}, Qt::ElideRight, contentView_))
    , cancelReferenceTextField_(new ReferenceTextField(contentView_))
{
    QFont headerFont = headerLabel_->font();
    headerFont.setBold(true);
    headerLabel_->setFont(headerFont);
    cancelReferenceTextField_->setText(QStringLiteral("Clear filter"));
    connect(cancelReferenceTextField_, &ReferenceTextField::clicked, this, &RevisionListStatusBar::leaveMode);
    // The two looks differ only in the underline, which appears on hover.
    cancelReferenceTextField_->setNormalFontAttributes(linkAttributes(false));
    cancelReferenceTextField_->setHoveredFontAttributes(linkAttributes(true));

    auto* content = new QHBoxLayout(contentView_);
    content->setContentsMargins(8, 0, 8, 0);
    content->addWidget(headerLabel_);
    content->addWidget(statusLabel_, 1);
    content->addWidget(cancelReferenceTextField_);
    auto* pinned = new QHBoxLayout(this);
    pinned->setContentsMargins(0, 0, 0, 0);
    pinned->addWidget(contentView_);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The bar starts with no height and stays so until a delivery turns a mode on.
    setHeightConstraint(0);
}

void RevisionListStatusBar::setHeightConstraint(int height)
{
    heightConstraint_ = height;
    setFixedHeight(height);
}

QString RevisionListStatusBar::statusText(const QStringList& references)
{
    QStringList quoted;
    // Each entry is copied because the removal edits it in place. The entries refs/heads/main and
    // refs/tags/v1 give 'main', 'v1'.
    for (QString reference : references) {
        for (const char* prefix : {"refs/heads/", "refs/remotes/", "refs/tags/"})
            reference.remove(QLatin1String(prefix));
        quoted << u'\'' + reference + u'\'';
    }
    return quoted.join(QStringLiteral(", "));
}

void RevisionListStatusBar::repositoryDataUpdated(const RepositoryDataPtr& data)
{
    data_ = data;
    // Null data leaves texts and height as they were, but a click on the link then does nothing.
    if (data) {
        // Reflog goes before the filter, here and in leaveMode, so that the link does what its
        // text says when both are on.
        if (data->revisionStorage && data->revisionStorage->reflog()) {
            headerLabel_->setText(QStringLiteral("Reflog mode enabled"));
            cancelReferenceTextField_->setText(QStringLiteral("Exit"));
            references_.clear();
        } else if (data->references && data->references->isFilterEnabled()) {
            headerLabel_->setText(QStringLiteral("Filtered by:"));
            cancelReferenceTextField_->setText(QStringLiteral("Clear filter"));
            references_ = data->references->filterReferences();
        } else {
            // The labels keep their old texts at zero height; either mode sets them anew when it
            // comes on.
            setHeightConstraint(0);
            emit heightChanged();
            return;
        }
        statusLabel_->setFullText(statusText(references_));
        setHeightConstraint(totalHeight);
    }
    emit heightChanged();
}

void RevisionListStatusBar::leaveMode()
{
    if (!data_)
        return;
    if (data_->revisionStorage && data_->revisionStorage->reflog())
        emit exitReflogRequested();
    else if (data_->references && data_->references->isFilterEnabled())
        emit clearFilterRequested();
}

} // namespace krel
