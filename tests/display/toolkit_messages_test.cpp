/*
 * Checks how toolkit messages become program output. Debug, information and warning messages
 * appear only when verbose, while critical and fatal ones always appear as errors. Each kept text
 * starts with a line break, then the level and "Qt: ", and the toolkit's own trailing line break
 * is dropped.
 */
#include "display/toolkit_messages.h"

#include <gtest/gtest.h>

namespace {

struct MessageCase {
    QtMsgType type;
    bool verbose;
    const char* text;
};

TEST(ToolkitMessages, WarningsOnlyWithVerboseErrorsAlways) {
    const MessageCase cases[] = {
        {QtDebugMsg, false, ""},
        {QtInfoMsg, false, ""},
        {QtWarningMsg, false, ""},
        {QtCriticalMsg, false, "\nError: Qt: could not connect"},
        {QtFatalMsg, false, "\nError: Qt: could not connect"},
        {QtDebugMsg, true, "\nDebug: Qt: could not connect"},
        {QtInfoMsg, true, "\nInformation: Qt: could not connect"},
        {QtWarningMsg, true, "\nWarning: Qt: could not connect"},
    };
    for (const MessageCase& c : cases) {
        // The toolkit's trailing line break goes: texts begin with theirs.
        EXPECT_EQ(toolkitMessageText(c.type, QStringLiteral("could not connect\n"), c.verbose), c.text)
            << "type " << c.type << " verbose " << c.verbose;
    }
}

}  // namespace
