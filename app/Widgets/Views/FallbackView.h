#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace krel {

class BusyIndicator;

// A placeholder with an icon and optional title, subtitle and button, e.g. for diffs too large to show.
class FallbackView : public QWidget {
    Q_OBJECT
public:
    explicit FallbackView(QWidget* parent = nullptr);

    void setTitle(const std::optional<QString>& title);
    void setSubtitle(const std::optional<QString>& subtitle);
    void setButtonTitle(const std::optional<QString>& buttonTitle);
    // A spinning indicator above the title, for content still on its way.
    void setBusy(bool busy);

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QPushButton* button() const { return button_; }
    BusyIndicator* busyIndicator() const { return busyIndicator_; }

signals:
    void buttonClicked();
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* title_;
    QLabel* subtitle_;
    QPushButton* button_;
    BusyIndicator* busyIndicator_;
};

} // namespace krel
