#pragma once

#include "Diff/Image/Views/ImageModeView.h"

class QSlider;

namespace krel {

// The onion-skin mode: the new image over the old one, as opaque as the slider says.
class OnionSkinImageDiffView : public ImageModeView {
    Q_OBJECT
public:
    explicit OnionSkinImageDiffView(QWidget* parent = nullptr);

    QSlider* slider() const { return slider_; }

private:
    void updateOpacity();

    QSlider* slider_;
};

} // namespace krel
