#pragma once

#include <QString>

#include <memory>

namespace krel {

// One file version as the content pane shows it; panes tell the kinds apart by class.
class Content {
public:
    Content(QString path, bool isTracked)
        : path_(std::move(path))
        , isTracked_(isTracked)
    {
    }
    virtual ~Content() = default;

    const QString& path() const { return path_; }
    bool isTracked() const { return isTracked_; }

private:
    QString path_;
    bool isTracked_;
};

using ContentPtr = std::shared_ptr<const Content>;

} // namespace krel
