#pragma once
// The peak display window: a large seven-segment display of the interruption
// time that the monitor feeds, holding each new maximum for ten seconds before
// it follows the fed value again. Lives on the display thread; only
// offerValue is called from the monitor's thread.
#include <QLCDNumber>
#include <QMainWindow>
#include <QMutex>
#include <QTimer>
#include <cstdint>

class LCDFenster : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 100;
    static constexpr int kHoldMs = 10000;

    // holdMs is the peak hold time; only tests shorten it.
    explicit LCDFenster(int holdMs = kHoldMs);

    // Monitor thread: offers the current interruption time. Takes flagLock,
    // then valueLock, and never waits for drawing.
    void offerValue(uint32_t ms);

private slots:
    // Every 100 ms: shows the held value (unless the monitor holds valueLock
    // right now) and restarts the hold time after a new maximum.
    void checkDisplayVal();
    // End of the hold time: the next offered value is taken whatever its size.
    void setTriggerVal();

private:
    // Copies heldValue into shownValue without ever waiting; false when the
    // monitor holds valueLock.
    bool fetchValue();
    // Puts text on the display with exactly as many digit positions as it has
    // characters (the colon counts as one).
    void showText(const QString& text);

    QLCDNumber lcd;
    QMutex valueLock;          // guards heldValue
    uint32_t heldValue = 0;    // ms, written by offerValue
    uint32_t shownValue = 0;   // ms, the display thread's copy
    QTimer refreshTimer;
    QMutex flagLock;           // guards rearmed, newPeak and the restart of holdTimer
    QTimer holdTimer;
    bool rearmed = true;       // hold time over: the next value is taken whatever its size
    bool newPeak = false;      // a value above the held one arrived since the last refresh
};
