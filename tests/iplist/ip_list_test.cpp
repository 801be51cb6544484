/*
 * Tests reading a list of IPv4 hosts from a text stream into an IpList, stepping through its
 * entries, and the host-name suffix shown for the current entry. The IpListReading fixture
 * installs the fixtures' tableResolver before each test and removes it afterwards, so names are
 * resolved through it and its call counter starts at zero. read() wraps the text in a FileOption
 * stream, captures standard error around readIpList and keeps the count it returns. The rotation
 * tests fill entries by hand and call nextTarget, which moves a cursor that wraps back to the
 * first entry.
 */
#include "fixtures.h"
#include "iplist/ip_list.h"
#include "platform/ipv4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class IpListReading : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is reset here so that LongLinesAreOneLineEach can prove no name lookup
        // happened while reading.
        setHostResolver(tableResolver);
        tableResolverCalls = 0;
    }
    // Removes tableResolver so that tests outside this fixture, such as
    // DefaultResolverFindsLocalhost, do not run with it.
    void TearDown() override { setHostResolver(nullptr); }

    // Reads text as the list file "hosts.txt"; returns what went to standard error.
    std::string read(const std::string& text, bool verbose, bool debug) {
        FileOption source;
        source.given = true;
        source.name = "hosts.txt";
        source.stream = streamOf(text);
        ::testing::internal::CaptureStderr();
        // The return value is kept apart from list->count so tests can check that both agree.
        count = readIpList(*list, source, verbose, debug);
        std::string messages = ::testing::internal::GetCapturedStderr();
        // The test owns the stream from streamOf and closes it only after the captured messages
        // have been taken.
        std::fclose(source.stream);
        return messages;
    }

    // A fresh list for each test, on the heap; the capacity test writes up to 8192 entries into
    // it.
    std::unique_ptr<IpList> list = std::make_unique<IpList>();
    uint32_t count = 0;
};

std::string numericLines(uint32_t n) {
    std::string text;
    for (uint32_t i = 1; i <= n; ++i) {
        text += "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256) + "\n";
    }
    return text;
}

}  // namespace

TEST_F(IpListReading, MixedFileGivesEntriesAndEveryMessage) {
    const std::string longComment = "#" + std::string(120, '=');
    const std::string file = "# routers\r\n"
                             "10.1.1.1  first\r\n"
                             "localhost\r\n"
                             " # indented remark\r\n"
                             "\r\n" +
                             longComment +
                             "\r\n"
                             "0.0.0.0\r\n"
                             "\f\r\n"
                             "nosuchhost.invalid\r\n"
                             "10.1.1.1";
    const std::string messages = read(file, true, true);

    EXPECT_EQ(messages,
              "\nDebug: Line    1: IP    1 (comm.):   0.  0.  0.  0: \"# routers\""
              "\nDebug: Line    2: IP    1 (valid):  10.  1.  1.  1: \"10.1.1.1  first\""
              "\nInformation: Alphanumerical host address(es) found. Resolving may take time."
              "\nDebug: Line    3: IP    2 (valid): 127.  0.  0.  1: \"localhost\""
              "\nError: Unresolved host address in file hosts.txt, line 4 (will be ignored): \"#\""
              "\nDebug: Line    4: IP    3 ( inv.): 255.255.255.255: \" # indented remark\""
              // A comment shows what the rejected line before it left in the working slot.
              "\nDebug: Line    5: IP    3 (comm.): 255.255.255.255: \"\""
              "\nDebug: Line    6: IP    3 (comm.): 255.255.255.255: \"" +
                  longComment +
                  "\""
                  "\nDebug: Line    7: IP    3 ( inv.):   0.  0.  0.  0: \"0.0.0.0\""
                  "\nDebug: Line    8: IP    3 ( inv.): 255.255.255.255: \"\f\""
                  "\nError: Unresolved host address in file hosts.txt, line 9 (will be ignored): "
                  "\"nosuchhost.invalid\""
                  "\nDebug: Line    9: IP    3 ( inv.): 255.255.255.255: \"nosuchhost.invalid\""
                  "\nDebug: Line   10: IP    3 (valid):  10.  1.  1.  1: \"10.1.1.1\""
                  "\nInformation: no. of valid IP addresses in file: 3");

    ASSERT_EQ(count, 3u);
    EXPECT_EQ(list->count, 3u);
    // After a read that found addresses, the list is in use (active 1) and the cursor is on the
    // first entry.
    EXPECT_EQ(list->active, 1);
    EXPECT_EQ(list->cursor, 0u);
    EXPECT_EQ(dottedAddress(list->entries[0].address), "10.1.1.1");
    // Numeric entries keep an empty host name, while resolved ones keep the name they were given
    // as.
    EXPECT_EQ(list->entries[0].hostName, "");
    EXPECT_EQ(dottedAddress(list->entries[1].address), "127.0.0.1");
    EXPECT_EQ(list->entries[1].hostName, "localhost");
    EXPECT_EQ(dottedAddress(list->entries[2].address), "10.1.1.1");
}

// Without verbose or debug output the unresolvable line is dropped silently and only the two good
// lines are counted.
TEST_F(IpListReading, QuietReadingPrintsNothing) {
    EXPECT_EQ(read("nosuchhost.invalid\nlocalhost\n10.0.0.1\n", false, false), "");
    EXPECT_EQ(count, 2u);
}

TEST_F(IpListReading, EmptyOrCommentOnlyFileLeavesListUnused) {
    // Three inputs that yield no address: empty, comments and blanks only, and only invalid or
    // unresolvable lines.
    for (const char* text : {"", "# only\n\n   \n", "0.0.0.0\nnosuchhost.invalid\n\v\n"}) {
        SCOPED_TRACE(text);
        // Stale values are preset so the test shows that readIpList resets both the count and the
        // in-use flag when nothing is found.
        list->active = 1;
        list->count = 5;
        const std::string countText = "\nInformation: no. of valid IP addresses in file: 0";
        const std::string messages = read(text, true, false);
        // Only the last message is compared, because verbose output may print errors before it;
        // min() keeps substr in range if the output is shorter than the expected text.
        EXPECT_EQ(messages.substr(messages.size() - std::min(messages.size(), countText.size())), countText);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(list->count, 0u);
        EXPECT_EQ(list->active, 0);
    }
}

TEST_F(IpListReading, LongLinesAreOneLineEach) {
    // A tail past any fixed buffer must neither become a line of its own nor shift the line numbers.
    const std::string longHost = "10.2.2.2  #  " + std::string(200, 'h') + ".example";
    const std::string messages = read("#" + std::string(300, 'c') + "\n" + longHost + "\n10.3.3.3\n", false, true);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(tableResolverCalls, 0);
    EXPECT_NE(messages.find("\nDebug: Line    3: IP    2 (valid):  10.  3.  3.  3: \"10.3.3.3\""),
              std::string::npos)
        << messages;
}

// The list holds 8192 entries. With 8191 lines the trailing unresolvable line is still read and
// reported. With 8192 or 8193 lines the list fills up and reading stops with a warning before that
// line.
TEST_F(IpListReading, StopsAtCapacityWithWarning) {
    struct Case {
        uint32_t lines;
        uint32_t entries;
        bool warned;
    };
    for (const Case c : {Case{8191, 8191, false}, Case{8192, 8192, true}, Case{8193, 8192, true}}) {
        SCOPED_TRACE(c.lines);
        // A line that would be unresolved after the limit is never looked at.
        const std::string messages = read(numericLines(c.lines) + "not.looked.at.invalid\n", true, false);
        EXPECT_EQ(count, c.entries);
        EXPECT_EQ(list->count, c.entries);
        const std::string countText = "\nInformation: no. of valid IP addresses in file: " + std::to_string(c.entries);
        const std::string warning = "\nWarning: max. no.de_count of IP addresses reached (8192), rest of file ignored";
        EXPECT_EQ(messages.find(countText) != std::string::npos, true) << messages.substr(0, 300);
        EXPECT_EQ(messages.find(warning) != std::string::npos, c.warned);
        EXPECT_EQ(messages.find("not.looked.at") != std::string::npos, !c.warned);
        // The last stored entry is the c.entries-th generated line, for example 8192 gives
        // 10.0.32.0.
        EXPECT_EQ(dottedAddress(list->entries[c.entries - 1].address),
                  "10.0." + std::to_string(c.entries / 256) + "." + std::to_string(c.entries % 256));
    }
}

// This test runs without the fixture, so the resolver comes from readIpList's own default. Only
// the "127." prefix is checked (rfind at 0 is a prefix test), because the system may map localhost
// to any loopback address.
TEST(IpListResolver, DefaultResolverFindsLocalhost) {
    auto list = std::make_unique<IpList>();
    FileOption source;
    source.name = "hosts.txt";
    source.stream = streamOf("localhost\n");
    EXPECT_EQ(readIpList(*list, source, false, false), 1u);
    std::fclose(source.stream);
    EXPECT_EQ(dottedAddress(list->entries[0].address).rfind("127.", 0), 0u);
    EXPECT_EQ(list->entries[0].hostName, "localhost");
}

TEST(IpListRotation, NextTargetWrapsInFileOrder) {
    auto list = std::make_unique<IpList>();
    // An empty list yields address 0 and leaves the cursor alone.
    EXPECT_EQ(nextTarget(*list), 0u);
    EXPECT_EQ(list->cursor, 0u);

    list->count = 3;
    list->active = 1;
    for (uint32_t i = 0; i < 3; ++i) list->entries[i].address = i + 100;
    const uint32_t expected[] = {101, 102, 100, 101};
    // nextTarget moves the cursor before reading, so from cursor 0 the sequence is 101, 102, 100,
    // 101, ending with the cursor on index 1.
    for (uint32_t address : expected) {
        EXPECT_EQ(nextTarget(*list), address);
    }
    EXPECT_EQ(list->cursor, 1u);
}

// hostSuffix is empty while the list is not in use or when its first flag is false. Its second
// flag adds the space and parentheses. It gives the name of the entry under the cursor, so after
// one nextTarget it reaches the entry with no name.
TEST(IpListRotation, HostSuffixBelongsToTheCurrentEntry) {
    auto list = std::make_unique<IpList>();
    list->entries[0].hostName = "core-1.example";
    list->count = 2;
    EXPECT_EQ(hostSuffix(*list, true, true), "");  // not in use
    list->active = 1;
    EXPECT_EQ(hostSuffix(*list, true, true), " (core-1.example)");
    EXPECT_EQ(hostSuffix(*list, true, false), "core-1.example");
    EXPECT_EQ(hostSuffix(*list, false, true), "");
    nextTarget(*list);
    EXPECT_EQ(hostSuffix(*list, true, true), "");  // a numeric entry
}
