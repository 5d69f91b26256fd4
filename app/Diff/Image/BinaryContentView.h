#pragma once

#include "Git/Content/Content.h"
#include "Git/Repository/GitModule.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace krel {

class ImageDecoding;
class PreviewImageView;
class RoundedBackgroundLabel;

// One version of a binary file: an image on its checkerboard with its dimensions and size, or the
// icon and extension of any other file; for Git LFS files a badge and, for images, a button that
// loads the real picture. The view runs no jobs: its buttons only signal the owner, which reports
// smudge progress back through setSmudgeProgress().
class BinaryContentView : public QWidget {
    Q_OBJECT
public:
    // Tracked files at least this large that are not in LFS get the "not LFS" warning.
    static constexpr qint64 largeFileSize = 500000;

    explicit BinaryContentView(QWidget* parent = nullptr);

    void show(krel::ContentPtr content, krel::GitModulePtr gitModule, const std::optional<QString>& title,
              const std::optional<QColor>& titleColor, const std::optional<QImage>& diffImage);
    // Decodes the bytes off the interface thread; imageDecoded() tells when the picture is there.
    void showImage(const QByteArray& data);
    // The proportions of the preview; 100 : 130 stands for "no picture".
    void updateAspectRatio(double width, double height);
    // A percentage shows the progress and the cancel button; none ends the smudge.
    void setSmudgeProgress(std::optional<double> percent);
    void setDiffImage(const std::optional<QImage>& diffImage);

    const krel::ContentPtr& content() const { return content_; }
    // The decoded picture; null until decoding finished or when the bytes are no image.
    const QImage& image() const { return image_; }
    bool isDecoding() const;

    QLabel* statusLabel() const { return statusLabel_; }
    QLabel* fileDescriptionLabel() const { return fileDescriptionLabel_; }
    RoundedBackgroundLabel* lfsLabel() const { return lfsLabel_; }
    PreviewImageView* imageView() const { return imageView_; }
    QPushButton* loadLfsImageButton() const { return loadLfsImageButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QLabel* fileIconImageView() const { return fileIconImageView_; }
    QLabel* fileExtensionLabel() const { return fileExtensionLabel_; }
    QProgressBar* smudgeProgressIndicator() const { return smudgeProgressIndicator_; }
    QToolButton* optionsPopUpButton() const { return optionsPopUpButton_; }

    // "W: 640px | H: 480px (12 KB)"; empty without a picture (an empty size). The size is written
    // in the unit of `unitOf` when given.
    static QString imageDescription(QSize pixelSize, qint64 byteCount, bool withoutSize,
                                    std::optional<qint64> unitOf = std::nullopt);
    // The size shown, in bytes.
    qint64 byteCount() const { return byteCount_; }
    // Writes the size in the unit of `bytes` (the other side's, when larger).
    void setSizeUnitOf(std::optional<qint64> bytes);

    QSize sizeHint() const override;

signals:
    void loadLfsImageClicked();
    void cancelClicked();
    void saveAsClicked();
    // The picture of the last showImage() was decoded (image() may be null: no image).
    void imageDecoded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateLfsLabel(bool isLfs, bool isTracked, qint64 size, bool noContent);
    void updateDescription();
    void showFileIcon(const QString& extensionText);
    void applyDecodedImage(const QImage& image);
    void cancel();

    krel::ContentPtr content_;
    krel::GitModulePtr gitModule_;
    QImage image_;
    qint64 byteCount_ = 0;
    // Once a picture's size is known, the description names it.
    bool describesImage_ = false;
    QSize pixelSize_;
    std::optional<qint64> sizeUnitOf_;
    bool highlightImageDiff_ = false;
    ImageDecoding* decoding_;

    QLabel* statusLabel_;
    QLabel* fileDescriptionLabel_;
    RoundedBackgroundLabel* lfsLabel_;
    QToolButton* optionsPopUpButton_;
    QWidget* container_;
    PreviewImageView* imageView_;
    QPushButton* loadLfsImageButton_;
    QPushButton* cancelButton_;
    QLabel* fileIconImageView_;
    QLabel* fileExtensionLabel_;
    QProgressBar* smudgeProgressIndicator_;
};

} // namespace krel
