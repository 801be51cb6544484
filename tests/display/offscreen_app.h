#pragma once
// A toolkit application on the offscreen platform for widget tests, made
// for one test suite and gone after it (display host tests make their own).
#include <QApplication>

#include <memory>

class OffscreenApp {
public:
    static void start();
    static void stop();

private:
    static int argc;
    static char* argv[2];
    static std::unique_ptr<QApplication> app;
};
