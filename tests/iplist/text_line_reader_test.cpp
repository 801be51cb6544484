/*
 * Tests readTextLine, which reads one line per call from a stream into a string and returns false
 * once the stream is exhausted. allLines stops after 100 lines so that a reader that never reports
 * the end fails the test instead of hanging it.
 */
#include "fixtures.h"
#include "iplist/text_line_reader.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::string_literals;

namespace {

std::vector<std::string> allLines(const std::string& bytes) {
    std::FILE* stream = streamOf(bytes);
    std::vector<std::string> lines;
    std::string line;
    for (int i = 0; i < 100 && readTextLine(stream, line); ++i) {
        lines.push_back(line);
    }
    std::fclose(stream);
    return lines;
}

}  // namespace

TEST(TextLineReader, SplitsAtLineFeedsAndDropsCrBeforeLf) {
    // A CR is dropped only right before an LF, so "c\rd" keeps its CR. Empty lines are kept. Bytes
    // after a NUL up to the line end are lost, so "x\0y" gives "x". A last line without an LF is
    // still returned.
    const std::string bytes = "a\r\nb\n\n\r\nc\rd\nx\0y\r\nlast"s;
    const std::vector<std::string> expected = {"a", "b", "", "", "c\rd", "x", "last"};
    EXPECT_EQ(allLines(bytes), expected);
    EXPECT_TRUE(allLines("").empty());
}

TEST(TextLineReader, LongLineIsOneLineAndKeepsItsHead) {
    // A line longer than kMaxKeptLineLength keeps only its head. The rest up to the LF is skipped,
    // so the next line arrives whole and the line count stays at three.
    const std::string longLine = "#" + std::string(kMaxKeptLineLength + 500, 'x');
    const auto lines = allLines("10.0.0.1\n" + longLine + "\r\n10.0.0.2\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], longLine.substr(0, kMaxKeptLineLength));
    EXPECT_EQ(lines[2], "10.0.0.2");
}
