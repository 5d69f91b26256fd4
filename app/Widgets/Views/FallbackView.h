#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace krel {

// A placeholder with an icon and optional title, subtitle and button, e.g. for diffs too large to show.
class FallbackView : public QWidget {
    Q_OBJECT
public:
    explicit FallbackView(QWidget* parent = nullptr);

    void setTitle(const std::optional<QString>& title);
    void setSubtitle(const std::optional<QString>& subtitle);
    void setButtonTitle(const std::optional<QString>& buttonTitle);

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QPushButton* button() const { return button_; }

signals:
    void buttonClicked();
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* title_;
    QLabel* subtitle_;
    QPushButton* button_;
};

} // namespace krel
