#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QSocketNotifier;
class QTimer;

namespace krel {

// A program started as our child in a session of its own, with our environment and streams: it
// outlives the application, and no terminal signal sent to us reaches it. A watcher on its id
// reaps it once it ended, without ever blocking, and tells how it ended.
class DetachedChild : public QObject {
    Q_OBJECT
public:
    struct Exit {
        bool signaled = false;
        int code = 0; // the exit status, or the number of the signal that stopped it

        bool succeeded() const { return !signaled && code == 0; }
        // "ended with exit status 2", "was stopped by signal 9"
        QString description() const;
    };

    // The child's id; none, after logging why, when the program cannot start.
    static std::optional<qint64> start(const QString& program, const QStringList& arguments);

    // Watches child `pid`, started by `start`: `ended` once it ended.
    DetachedChild(qint64 pid, QObject* parent);
    ~DetachedChild() override;

signals:
    void ended(const krel::DetachedChild::Exit& exit);

private:
    void reap();
    void stopWatching();

    qint64 pid_;
    int pidDescriptor_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* timer_ = nullptr;
    bool reaped_ = false;
};

} // namespace krel
