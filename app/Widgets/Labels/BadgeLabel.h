#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace krel {

// A rounded count badge: white text on a coloured pill.
class BadgeLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr double horizontalOffset = 3;
    // The grey of count badges in command fields.
    static QColor badgeGrayColor() { return QColor(154, 154, 154); }

    explicit BadgeLabel(QWidget* parent = nullptr);

    void setFont(const QFont& font);
    void setTextColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setStringValue(const QString& text);
    void setCornerRadius(double radius);
    const QString& stringValue() const { return text_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font_;
    QColor textColor_ = Qt::white;
    QColor background_{0, 122, 255};
    QString text_ = QStringLiteral("Badge Label");
    double cornerRadius_ = 3;
};

} // namespace krel
