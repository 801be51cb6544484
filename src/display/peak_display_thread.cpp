#include "display/peak_display_thread.h"

#include "display/display_services.h"
#include "display/toolkit_messages.h"

#include <atomic>
#include <chrono>
#include <future>
#include <pthread.h>

namespace {

std::atomic<PeakDisplayThread*> activeDisplayThread{nullptr};

constexpr int kExitQuitWaitMs = 2000;

sigset_t stopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// A fatal end or endProcess on the mode thread while the window is open: let
// the event loop finish before the process goes, so that it does not vanish
// in the middle of drawing. On the display thread itself nothing is waited for.
void quitDisplayBeforeExit() {
    PeakDisplayThread* displayThread = activeDisplayThread.load();
    if (displayThread == nullptr || displayThread->isCurrentThread()) {
        return;
    }
    displayThread->requestQuit();
    displayThread->waitLoopEnded(kExitQuitWaitMs);
}

// The executable's exit hook (see endProcess): the module has no frame of its own.
void useExitHook(void (*hook)()) {
    if (displayServices().setExitHook != nullptr) {
        displayServices().setExitHook(hook);
    }
}

}  // namespace

PeakDisplayThread::PeakDisplayThread(const std::string& platformName, bool verbose)
    : platform(platformName), argStrings{"AsyncLCDFenster", "-platform", platform} {
    for (std::string& arg : argStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    argc = static_cast<int>(argStrings.size());
    // Stop signals go to the mode thread alone, so that they cut its waits
    // short; the toolkit's own threads, started with the application, inherit
    // this mask too.
    const sigset_t stopSignals = stopSignalSet();
    pthread_sigmask(SIG_BLOCK, &stopSignals, &maskBefore);
    handlerBefore = routeToolkitMessages(verbose);
    application = std::make_unique<QApplication>(argc, argv.data());
    // Closing the window must not end the process: the monitor finishes its loop.
    application->setQuitOnLastWindowClosed(false);
}

PeakDisplayThread::~PeakDisplayThread() {
    application.reset();
    qInstallMessageHandler(handlerBefore);
    pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
}

PeakDisplayThread* PeakDisplayThread::active() { return activeDisplayThread.load(); }

bool PeakDisplayThread::isCurrentThread() const { return std::this_thread::get_id() == firstThread; }

int PeakDisplayThread::run(const std::function<int()>& mode) {
    activeDisplayThread.store(this);
    useExitHook(quitDisplayBeforeExit);
    int result = 0;
    std::thread modeThread([this, &mode, &result] {
        pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
        result = mode();
        requestQuit();
    });
    QApplication::exec();
    markLoopEnded();
    modeThread.join();
    useExitHook(nullptr);
    activeDisplayThread.store(nullptr);
    return result;
}

bool PeakDisplayThread::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(stateLock);
    if (quitRequested || loopEnded) {
        return false;
    }
    QMetaObject::invokeMethod(application.get(), std::move(task), Qt::QueuedConnection);
    return true;
}

bool PeakDisplayThread::call(const std::function<void()>& task) {
    if (isCurrentThread()) {
        task();  // waiting for its own queue would never end
        return true;
    }
    std::promise<void> done;
    // Queued before any quit, so the loop runs it before it ends.
    if (!post([&task, &done] {
            task();
            done.set_value();
        })) {
        return false;
    }
    done.get_future().wait();
    return true;
}

void PeakDisplayThread::requestQuit() {
    std::lock_guard<std::mutex> lock(stateLock);
    if (quitRequested || loopEnded) {
        return;
    }
    quitRequested = true;
    QMetaObject::invokeMethod(application.get(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void PeakDisplayThread::markLoopEnded() {
    {
        std::lock_guard<std::mutex> lock(stateLock);
        loopEnded = true;
    }
    loopEndedChanged.notify_all();
}

bool PeakDisplayThread::waitLoopEnded(int timeoutMs) {
    std::unique_lock<std::mutex> lock(stateLock);
    return loopEndedChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return loopEnded; });
}
