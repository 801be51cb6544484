/*
 * Replaces the toolkit's message handler with one that writes through toolkitMessageText to
 * standard error. The verbose flag is held in an atomic because the handler runs on whichever
 * thread logs.
 */
#include "display/toolkit_messages.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<bool> showAllMessages{false};

const char* kindOf(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return "Debug";
    case QtInfoMsg:
        return "Information";
    case QtWarningMsg:
        return "Warning";
    case QtCriticalMsg:
    case QtFatalMsg:
        return "Error";
    }
    // This covers values outside the listed message types.
    return "Warning";
}

void writeToolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const std::string text = toolkitMessageText(type, message, showAllMessages.load());
    if (!text.empty()) {
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }
}

}  // namespace

std::string toolkitMessageText(QtMsgType type, const QString& message, bool verbose) {
    const bool error = type == QtCriticalMsg || type == QtFatalMsg;
    // Only critical and fatal messages pass without verbose.
    if (!error && !verbose) {
        return {};
    }
    // Formatted here, not with the program's formatText: the display module
    // carries no copy of the program's frame.
    return std::string("\n") + kindOf(type) + ": Qt: " + message.trimmed().toLocal8Bit().constData();
}

QtMessageHandler routeToolkitMessages(bool verbose) {
    showAllMessages.store(verbose);
    return qInstallMessageHandler(writeToolkitMessage);
}
