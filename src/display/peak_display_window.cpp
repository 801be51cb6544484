#include "display/peak_display_window.h"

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

PeakDisplayWindow::PeakDisplayWindow(PeakDisplayThread& thread) : displayThread(&thread), windowLock(new QMutex) {
    displayThread->post([this] { openWindow(); });
}

PeakDisplayWindow::~PeakDisplayWindow() {
    // The window belongs to the display thread: it is released there, and
    // only after the window was made (the request queued before this one).
    // Once the event loop is ending the process is on its way out and the
    // window is left to it.
    displayThread->call([this] {
        QMutexLocker lock(windowLock);
        delete window;
        window = nullptr;
    });
    delete windowLock;
}

void PeakDisplayWindow::feed(uint32_t ms) {
    QMutexLocker lock(windowLock);
    if (window != nullptr) {
        window->offerValue(ms);
    }
}

bool PeakDisplayWindow::isRunning() const { return !windowClosed.load(); }

LCDFenster* PeakDisplayWindow::createWindow() {
    QMutexLocker lock(windowLock);
    window = new LCDFenster;
    return window;
}

void PeakDisplayWindow::openWindow() {
    LCDFenster* made = createWindow();
    made->installEventFilter(new CloseWatch(windowClosed, made));
    made->resize(kWindowWidth, kWindowHeight);
    made->show();
}
