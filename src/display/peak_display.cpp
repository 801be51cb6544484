#include "display/peak_display.h"

#include "display/lcd_fenster.h"
#include "display/peak_display_thread.h"

#include <QEvent>
#include <QMutex>
#include <QMutexLocker>

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

// Notices the user closing the window (it is only hidden then, and stays
// until the PeakDisplay goes) without the window overriding any handler.
class CloseWatch : public QObject {
public:
    CloseWatch(std::atomic<bool>& closedFlag, QObject* window) : QObject(window), closed(closedFlag) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            closed.store(true);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::atomic<bool>& closed;
};

}  // namespace

PeakDisplay::PeakDisplay() : displayThread(PeakDisplayThread::active()), windowLock(new QMutex) {
    if (displayThread != nullptr) {
        displayThread->post([this] { openWindow(); });
    }
}

PeakDisplay::~PeakDisplay() {
    // The window belongs to the display thread: it is released there, and
    // only after the window was made (the request queued before this one).
    // Once the event loop is ending the process is on its way out and the
    // window is left to it.
    if (displayThread != nullptr) {
        displayThread->call([this] {
            QMutexLocker lock(windowLock);
            delete window;
            window = nullptr;
        });
    }
    delete windowLock;
}

void PeakDisplay::feed(uint32_t ms) {
    QMutexLocker lock(windowLock);
    if (window != nullptr) {
        window->offerValue(ms);
    }
}

bool PeakDisplay::isRunning() const { return !windowClosed.load(); }

LCDFenster* PeakDisplay::createWindow() {
    QMutexLocker lock(windowLock);
    window = new LCDFenster;
    return window;
}

void PeakDisplay::openWindow() {
    LCDFenster* made = createWindow();
    made->installEventFilter(new CloseWatch(windowClosed, made));
    made->resize(kWindowWidth, kWindowHeight);
    made->show();
}
