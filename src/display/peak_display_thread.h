#pragma once
// The display thread: it holds the toolkit's application object and runs the
// event loop in which the peak display window lives. The toolkit accepts its
// application only on the process's first thread and delivers the window's
// events only there, so the display thread is the first thread itself and
// the mode runs on a second one. To the monitor nothing changes: it still
// drives the window from a thread other than the window's.
#include <QApplication>

#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PeakDisplayThread {
public:
    // Starts the toolkit on the given platform (see displayPlatform()); its
    // messages show as this program's, warnings only when verbose. Must be
    // made on the process's first thread; one at a time.
    PeakDisplayThread(const std::string& platform, bool verbose);
    ~PeakDisplayThread();
    PeakDisplayThread(const PeakDisplayThread&) = delete;
    PeakDisplayThread& operator=(const PeakDisplayThread&) = delete;

    // Runs mode on a second thread while this thread runs the event loop;
    // when mode returns the loop ends. Returns mode's result.
    int run(const std::function<int()>& mode);

    // The display thread inside run(), or nullptr: without a display there is
    // none and the peak display works without a window.
    static PeakDisplayThread* active();

    // Queues task for the display thread and returns at once. False, and the
    // task dropped, once the event loop is ending.
    bool post(std::function<void()> task);
    // Runs task on the display thread and waits for it. False, and the task
    // not run, once the event loop is ending.
    bool call(const std::function<void()>& task);

    // Asks the event loop to end after the tasks queued so far.
    void requestQuit();
    // Waits at most timeoutMs for the event loop to end; true when it has.
    bool waitLoopEnded(int timeoutMs);
    bool isCurrentThread() const;

private:
    void markLoopEnded();

    const std::thread::id firstThread = std::this_thread::get_id();
    std::string platform;
    std::vector<std::string> argStrings;
    std::vector<char*> argv;
    int argc = 0;
    sigset_t maskBefore{};
    QtMessageHandler handlerBefore = nullptr;
    std::unique_ptr<QApplication> application;

    std::mutex stateLock;  // guards quitRequested, loopEnded; ordering of posts before the quit
    std::condition_variable loopEndedChanged;
    bool quitRequested = false;
    bool loopEnded = false;
};
