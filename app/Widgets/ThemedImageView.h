#pragma once

#include <QIcon>
#include <QLabel>

// An image with a light and a dark variant, chosen once, when it is created, by the appearance.
class ThemedImageView : public QLabel {
    Q_OBJECT
public:
    ThemedImageView(const QIcon& lightImage, const QIcon& darkImage, QSize size, QWidget* parent = nullptr);
};
