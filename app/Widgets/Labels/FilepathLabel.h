#pragma once

#include <QLabel>

#include <optional>

namespace krel {

// Shows a file path with its folder part in the secondary colour and the file name in the label
// colour; a renamed file shows "old → new". Long paths are cut in the middle.
class FilepathLabel : public QLabel {
    Q_OBJECT
public:
    explicit FilepathLabel(QWidget* parent = nullptr);

    void setFilepath(const QString& path);
    void setOldFilepath(const std::optional<QString>& path);
    const QString& filepath() const { return filepath_; }
    // The rich text shown, before elision; plain text when the path has no folder part.
    const QString& displayedText() const { return displayed_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateDisplayedPath();
    QString styledPath(const QString& path) const;

    QString filepath_;
    std::optional<QString> oldFilepath_;
    QString displayed_;
};

} // namespace krel
