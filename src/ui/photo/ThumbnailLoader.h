#pragma once

#include <QImage>
#include <QObject>
#include <filesystem>
#include <vector>

#include "StoppableThreads.h"

class QThread;

namespace fotodesk::ui {

// Runs the thumbnail worker of one folder at a time on a thread of its own and hands each
// thumbnail to the GUI thread as a queued signal, tagged with the run it belongs to. A new
// run stops the one before; results of a stopped run are never delivered.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // Stops the running worker and starts one for the files.
    void start(std::vector<std::filesystem::path> files);

    // Asks every running worker to stop; returns at once.
    void stop();

    // stop(), then waits until every worker thread has ended while the window keeps
    // repainting (user input is held back meanwhile).
    void stopAndWait();

    bool running() const;

signals:
    // A thumbnail of the current run; a null image when the file gave no picture.
    void thumbnailReady(int index, const QImage& thumbnail);

private:
    StoppableThreads threads_{this};
    int run_ = 0;
};

}  // namespace fotodesk::ui
