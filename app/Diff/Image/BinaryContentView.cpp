/*
 * Shows one binary content as a decoded picture, as an LFS pointer that may offer to load its
 * image, or as a file type icon with the extension. show() stops the running decode, resets the
 * labels and picks the form by the content's dynamic type. A picture's bytes go to the decoder,
 * which signals a first frame and then the decoded image. Byte count, pixel size and a flag are
 * kept in fields, so that the description can be rebuilt when one of them changes. Progress of an
 * LFS load comes in through setSmudgeProgress(), and cancelling goes out as a signal.
 */
#include "Diff/Image/BinaryContentView.h"
#include "Widgets/Accessibility/AccessibleRoles.h"

#include "Appearance/FileTypeIconService.h"
#include "Diff/Image/ByteCountText.h"
#include "Diff/Image/Decoding/ImageDecoding.h"
#include "Diff/Image/Views/ImageDiffChrome.h"
#include "Diff/Image/Views/PreviewImageView.h"
#include "Git/Content/ImageContent.h"
#include "Git/Content/LfsContent.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// Only the part after the last dot counts: "a.tar.gz" gives ".gz", and a name without a dot gives
// "." alone.
QString extensionText(const QString& path) { return u'.' + QFileInfo(path).suffix(); }

} // namespace

BinaryContentView::BinaryContentView(QWidget* parent)
    : QWidget(parent)
    , decoding_(new ImageDecoding(this))
    , statusLabel_(new QLabel(this))
    , fileDescriptionLabel_(new QLabel(this))
    , lfsLabel_(ImageDiffChrome::makeBadge(this))
    , optionsPopUpButton_(new QToolButton(this))
    , container_(new QWidget(this))
    , imageView_(new PreviewImageView(container_))
    , loadLfsImageButton_(new QPushButton(QStringLiteral("Load LFS Image"), container_))
    , cancelButton_(new QPushButton(QStringLiteral("Cancel"), container_))
    , fileIconImageView_(new QLabel(container_))
    , fileExtensionLabel_(new QLabel(container_))
    , smudgeProgressIndicator_(new QProgressBar(container_))
{
    auto* menu = new QMenu(optionsPopUpButton_);
    menu->addAction(QStringLiteral("Save As…"), this, &BinaryContentView::saveAsClicked);
    optionsPopUpButton_->setMenu(menu);
    optionsPopUpButton_->setPopupMode(QToolButton::InstantPopup);
    optionsPopUpButton_->setText(QStringLiteral("…"));
    // The button shows nothing but a sign, so it gets a name for screen readers.
    accessibility::nameSignButton(optionsPopUpButton_, tr("File Options"));
    optionsPopUpButton_->setAutoRaise(true);

    smudgeProgressIndicator_->setRange(0, 100);
    smudgeProgressIndicator_->setTextVisible(false);
    smudgeProgressIndicator_->setMaximumWidth(160);
    fileExtensionLabel_->setAlignment(Qt::AlignCenter);
    fileIconImageView_->setAlignment(Qt::AlignCenter);

    auto* header = new QHBoxLayout;
    header->addWidget(lfsLabel_);
    header->addSpacing(2);
    header->addWidget(statusLabel_);
    header->addStretch();
    header->addWidget(fileDescriptionLabel_);
    header->addWidget(optionsPopUpButton_);

    auto* inner = new QVBoxLayout(container_);
    inner->setContentsMargins(8, 8, 8, 8);
    inner->addWidget(imageView_, 1);
    // This stretch and the one at the end centre the icon, the extension and the buttons
    // vertically. A visible image view has factor 1 and takes the spare height instead.
    inner->addStretch();
    inner->addWidget(fileIconImageView_, 0, Qt::AlignHCenter);
    inner->addWidget(fileExtensionLabel_, 0, Qt::AlignHCenter);
    inner->addWidget(loadLfsImageButton_, 0, Qt::AlignHCenter);
    inner->addWidget(smudgeProgressIndicator_, 0, Qt::AlignHCenter);
    inner->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    inner->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->addLayout(header);
    layout->addWidget(container_, 1);

    // What depends on the content starts hidden, and show() reveals what fits. The list's type is
    // spelled out because the pointers are of different widget classes.
    for (QWidget* hidden : std::initializer_list<QWidget*>{imageView_, loadLfsImageButton_, cancelButton_,
                                                            fileIconImageView_, fileExtensionLabel_,
                                                            smudgeProgressIndicator_, optionsPopUpButton_})
        hidden->hide();

    connect(loadLfsImageButton_, &QPushButton::clicked, this, &BinaryContentView::loadLfsImageClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &BinaryContentView::cancel);
    // The first frame only fills the image view; image_, the pixel size and imageDecoded() wait
    // for the decoded image.
    connect(decoding_, &ImageDecoding::firstFrame, this, [this](const QImage& frame) { imageView_->setImage(frame); });
    connect(decoding_, &ImageDecoding::decoded, this, &BinaryContentView::applyDecodedImage);
    ImageDiffChrome::followHighlightSetting(this, [this](bool highlight) {
        highlightImageDiff_ = highlight;
        imageView_->setHighlightDiff(highlight);
    });
}

void BinaryContentView::setDiffImage(const std::optional<QImage>& diffImage) { imageView_->setDiffImage(diffImage); }

bool BinaryContentView::isDecoding() const { return decoding_->isRunning(); }

void BinaryContentView::show(ContentPtr content, GitModulePtr gitModule, const std::optional<QString>& title,
                             const std::optional<QColor>& titleColor, const std::optional<QImage>& diffImage)
{
    content_ = std::move(content);
    gitModule_ = std::move(gitModule);
    setDiffImage(diffImage);
    // Stopped before the new form is chosen, so that the picture of the earlier content does not
    // land in this one.
    decoding_->stop();

    QPalette titlePalette = statusLabel_->palette();
    // Without a title colour the view's own text colour is set again, since the label's palette
    // may still hold the colour of an earlier call.
    titlePalette.setColor(QPalette::WindowText, titleColor.value_or(palette().color(QPalette::WindowText)));
    statusLabel_->setPalette(titlePalette);
    statusLabel_->setText(title.value_or(QString()));

    const auto* binary = dynamic_cast<const BinaryContent*>(content_.get());
    const auto* image = dynamic_cast<const ImageContent*>(content_.get());
    // An image counts the bytes it holds, other binary content reports its size, and anything else
    // counts as 0.
    const qint64 size = image ? image->data().size() : binary ? binary->size() : 0;
    byteCount_ = size;
    describesImage_ = false;
    // With the flag cleared this writes the plain byte count. It must run before updateLfsLabel(),
    // which hands this label's text to the badge.
    updateDescription();
    fileDescriptionLabel_->setToolTip(content_ ? ByteCountText::exact(size) : QString());
    smudgeProgressIndicator_->hide();
    cancelButton_->hide();

    if (image) {
        updateLfsLabel(false, image->isTracked(), size, false);
        optionsPopUpButton_->show();
        showImage(image->data());
        return;
    }
    // Dropping the old picture also brings sizeHint() back to its size for no image.
    image_ = QImage();
    imageView_->setImage(QImage());
    imageView_->hide();
    if (const auto* lfs = dynamic_cast<const LfsContent*>(content_.get())) {
        // For LFS content the first argument decides alone; the size and the last argument are not
        // read.
        updateLfsLabel(true, lfs->isTracked(), 0, true);
        optionsPopUpButton_->show();
        if (lfs->isImage()) {
            loadLfsImageButton_->setEnabled(true);
            loadLfsImageButton_->show();
            fileIconImageView_->hide();
        } else {
            loadLfsImageButton_->hide();
            showFileIcon(extensionText(lfs->path()));
        }
        fileExtensionLabel_->setText(extensionText(lfs->path()));
        fileExtensionLabel_->show();
    } else {
        optionsPopUpButton_->hide();
        updateLfsLabel(false, content_ && content_->isTracked(), size, !content_);
        loadLfsImageButton_->hide();
        const QString extension = content_ ? extensionText(content_->path()) : QString();
        showFileIcon(extension);
        fileExtensionLabel_->setText(extension);
        fileExtensionLabel_->show();
    }
    // Without a picture the image view gets an upright ratio of 100 to 130, about 0.77.
    updateAspectRatio(100, 130);
}

void BinaryContentView::showFileIcon(const QString& extensionText)
{
    // The icon service is asked without the dot: ".png" becomes "png", and an empty text stays
    // empty.
    const QIcon icon = FileTypeIconService::shared().icon(extensionText.mid(1));
    fileIconImageView_->setPixmap(icon.pixmap(64, 64));
    fileIconImageView_->show();
}

void BinaryContentView::updateLfsLabel(bool isLfs, bool isTracked, qint64 size, bool noContent)
{
    if (isLfs) {
        ImageDiffChrome::showLfsBadge(lfsLabel_);
    } else if (isTracked) {
        if (noContent)
            return;
        // A size equal to the limit already gets the badge.
        if (size >= largeFileSize) {
            ImageDiffChrome::showNotLfsBadge(lfsLabel_, fileDescriptionLabel_->text());
        } else {
            lfsLabel_->hide();
        }
    } else {
        lfsLabel_->setText(QStringLiteral("LFS"));
        lfsLabel_->hide();
    }
}

void BinaryContentView::showImage(const QByteArray& data)
{
    image_ = QImage();
    byteCount_ = data.size();
    imageView_->setImage(QImage());
    // The header gives the proportions before the picture is decoded.
    const QSize declared = ImageDecoding::headerSize(data);
    // Without a readable size in the header the description stays a byte count until the image is
    // decoded.
    if (declared.isValid()) {
        pixelSize_ = declared;
        describesImage_ = true;
        updateDescription();
        updateAspectRatio(declared.width(), declared.height());
    }
    imageView_->show();
    for (QWidget* hidden : std::initializer_list<QWidget*>{loadLfsImageButton_, fileIconImageView_,
                                                            fileExtensionLabel_, cancelButton_})
        hidden->hide();
    // Started last, so that the decoder's signals meet the state already reset for this picture.
    decoding_->start(data);
}

void BinaryContentView::applyDecodedImage(const QImage& image)
{
    // A null image passes through here too: its size is 0 by 0, so the description becomes empty,
    // the ratio falls back to 100 to 130, and imageDecoded() is still sent.
    image_ = image;
    imageView_->setImage(image);
    pixelSize_ = image.size();
    describesImage_ = true;
    updateDescription();
    if (image.isNull())
        updateAspectRatio(100, 130);
    else
        updateAspectRatio(image.width(), image.height());
    // sizeHint() depends on image_, so the layout has to ask for it again.
    updateGeometry();
    emit imageDecoded();
}

QString BinaryContentView::imageDescription(QSize pixelSize, qint64 byteCount, bool withoutSize,
                                            std::optional<qint64> unitOf)
{
    // An empty size gives no text at all, not even the byte count. Otherwise 640 by 480 reads "W:
    // 640px | H: 480px " with the bytes in brackets after it, unless withoutSize is set.
    if (pixelSize.isEmpty())
        return QString();
    QString text = "W: " + QString::number(pixelSize.width()) + "px | H: " + QString::number(pixelSize.height()) + "px ";
    if (!withoutSize)
        text += u'(' + ByteCountText::adaptive(byteCount, unitOf.value_or(byteCount)) + u')';
    return text;
}

void BinaryContentView::setSizeUnitOf(std::optional<qint64> bytes)
{
    // Kept and applied at once, so it works before show() as well as after it.
    sizeUnitOf_ = bytes;
    updateDescription();
}

void BinaryContentView::updateDescription()
{
    if (describesImage_)
        fileDescriptionLabel_->setText(imageDescription(pixelSize_, byteCount_, false, sizeUnitOf_));
    else
        fileDescriptionLabel_->setText(
            content_ ? ByteCountText::adaptive(byteCount_, sizeUnitOf_.value_or(byteCount_)) : QString());
}

void BinaryContentView::updateAspectRatio(double width, double height)
{
    // A height of 0 counts as square instead of dividing by it. 100 by 500 gives 0.2 and gets no
    // minimum width; 300 by 1200 gives 0.25 and a minimum of 100, and 40 by 50 gives 0.8 and a
    // minimum of 40.
    const double ratio = height == 0 ? 1.0 : width / height;
    if (ratio <= 0.2) {
        logWarning("Image is too tall. Aspect ratio is " + QString::number(ratio) +
                   ". Remove min width contstraint.");
        imageView_->setAspectRatio(ratio, std::nullopt);
    } else {
        imageView_->setAspectRatio(ratio, int(std::min(width, 100.0)));
    }
}

QSize BinaryContentView::sizeHint() const
{
    // A decoded picture of 300 by 200 asks for 320 by 270. Until decoding ends the fixed size
    // below holds.
    if (!image_.isNull())
        return QSize(image_.width() + 20, image_.height() + 70);
    return QSize(120, 200);
}

void BinaryContentView::setSmudgeProgress(std::optional<double> percent)
{
    // No value means that the load is over. The load button returns only if no picture is shown,
    // and isHidden() tells that even while the whole view is off screen.
    if (!percent) {
        if (imageView_->isHidden()) {
            loadLfsImageButton_->setEnabled(true);
            loadLfsImageButton_->show();
        }
        smudgeProgressIndicator_->hide();
        cancelButton_->hide();
        return;
    }
    loadLfsImageButton_->hide();
    loadLfsImageButton_->setEnabled(false);
    smudgeProgressIndicator_->show();
    cancelButton_->show();
    // The value is a percentage from 0 to 100, not a fraction: 41.6 is shown as 42.
    smudgeProgressIndicator_->setValue(int(std::lround(*percent)));
}

void BinaryContentView::cancel()
{
    // The controls return to rest before the signal goes out, so a listener that changes them in
    // answer has the last word.
    cancelButton_->hide();
    smudgeProgressIndicator_->hide();
    if (imageView_->isHidden()) {
        loadLfsImageButton_->setEnabled(true);
        loadLfsImageButton_->show();
    }
    emit cancelClicked();
}

// The view itself paints the frame around its container, whose geometry is already in this view's
// coordinates.
void BinaryContentView::paintEvent(QPaintEvent*) { ImageDiffChrome::paintFrame(this, container_->geometry()); }

} // namespace krel
