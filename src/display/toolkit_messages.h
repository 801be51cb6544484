#pragma once
// The toolkit's own messages in this program's form. Like every information
// and warning of the program they appear only with -v; errors always. Without
// this, normal runs would show the toolkit's notes (for example about a
// missing XDG_RUNTIME_DIR under sudo) on every start.
#include <QtGlobal>
#include <QString>
#include <string>

// "\nWarning: Qt: %s" and so on: Debug, Information, Warning, Error (critical
// and fatal). Empty when the message is not shown.
std::string toolkitMessageText(QtMsgType type, const QString& message, bool verbose);

// Routes the toolkit's messages through toolkitMessageText to standard error
// until the returned previous handler is put back with qInstallMessageHandler.
QtMessageHandler routeToolkitMessages(bool verbose);
