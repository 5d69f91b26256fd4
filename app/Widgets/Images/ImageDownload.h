#pragma once

#include <QImage>
#include <QUrl>

#include <functional>
#include <memory>

class QObject;

namespace krel {

class ImageCache;

// GUI thread. Downloads the picture at an http or https address; only a 200 answer counts, and a
// transfer that stalls for 60 s fails. The bytes are decoded off the GUI thread and the picture
// stored in `cache` there, also when `context` is gone by then. `done` gets the picture on the GUI
// thread while `context` lives, a null one when the download failed. Another scheme starts nothing
// and returns false.
bool downloadImage(const QUrl& url, const std::shared_ptr<ImageCache>& cache, QObject* context,
    std::function<void(const QImage&)> done);

} // namespace krel
