/*
 * Keeps one offscreen QApplication: start creates it, and stop destroys it.
 */
#include "offscreen_app.h"

int OffscreenApp::argc = 1;
char* OffscreenApp::argv[2] = {const_cast<char*>("nelko_display_tests"), nullptr};
std::unique_ptr<QApplication> OffscreenApp::app;

void OffscreenApp::start() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
}

void OffscreenApp::stop() { app.reset(); }
