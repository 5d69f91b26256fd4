#pragma once

#include <QMimeData>
#include <QUrl>

#include <functional>
#include <memory>

namespace krel {

// What a drag offers other applications as files: copies made off the GUI thread from the start
// of the drag, so that a drop finds them ready. A drop that comes sooner waits for the rest.
class DraggedFileCopies : public QMimeData {
    Q_OBJECT
public:
    // `make` runs on a worker and answers the copies' URLs; without it no files are offered.
    explicit DraggedFileCopies(std::function<QList<QUrl>()> make);

    bool copiesReady() const;

    QStringList formats() const override;
    bool hasFormat(const QString& type) const override;

protected:
    QVariant retrieveData(const QString& type, QMetaType preferredType) const override;

private:
    struct Copies;
    std::shared_ptr<Copies> copies_;
};

} // namespace krel
