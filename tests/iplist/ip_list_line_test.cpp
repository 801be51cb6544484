#include "fixtures.h"
#include "iplist/ip_list_line.h"
#include "iplist/ip_list_text.h"
#include "platform/ipv4.h"

#include <gtest/gtest.h>

namespace {

using Kind = IpListLineKind;

struct LineCase {
    std::string text;      // the line without its line end
    Kind kind;
    const char* address;   // what the working slot holds afterwards (fresh slot: 0.0.0.0)
    const char* hostName;
    bool lookedUp;
    const char* debugTail; // the debug line after "\nDebug: Line    1: IP    1 ("
};

const std::string kLongName(kMaxHostNameLength, 'a');
const std::string kTooLongName(kMaxHostNameLength + 1, 'a');
const std::string kLongComment = "#" + std::string(150, '-');

const LineCase kLines[] = {
    {"10.1.1.1", Kind::valid, "10.1.1.1", "", false, "valid):  10.  1.  1.  1: \"10.1.1.1\""},
    // One to three parts: the last part fills the remaining bytes.
    {"10.1.1", Kind::valid, "10.1.0.1", "", false, "valid):  10.  1.  0.  1: \"10.1.1\""},
    {"10.257", Kind::valid, "10.0.1.1", "", false, "valid):  10.  0.  1.  1: \"10.257\""},
    {"167837953", Kind::valid, "10.1.1.1", "", false, "valid):  10.  1.  1.  1: \"167837953\""},
    // Octal with a leading 0, hexadecimal with 0x, mixed.
    {"10.1.1.077", Kind::valid, "10.1.1.63", "", false, "valid):  10.  1.  1. 63: \"10.1.1.077\""},
    {"012.0x1.0X0.0xfF", Kind::valid, "10.1.0.255", "", false,
     "valid):  10.  1.  0.255: \"012.0x1.0X0.0xfF\""},
    // Not numeric: a part too big or a bad octal digit goes to name resolution.
    {"10.1.1.256", Kind::unresolved, "255.255.255.255", "", true,
     " inv.): 255.255.255.255: \"10.1.1.256\""},
    {"10.1.1.08", Kind::unresolved, "255.255.255.255", "", true, " inv.): 255.255.255.255: \"10.1.1.08\""},
    {"0.0.0.0", Kind::zeroAddress, "0.0.0.0", "", false, " inv.):   0.  0.  0.  0: \"0.0.0.0\""},
    // All ones cannot be told from a parse failure: it is looked up as a name.
    {"255.255.255.255", Kind::valid, "255.255.255.255", "255.255.255.255", true,
     "valid): 255.255.255.255: \"255.255.255.255\""},
    // Leading blanks and text behind the token.
    {"  \t10.1.1.2   # first router", Kind::valid, "10.1.1.2", "", false,
     "valid):  10.  1.  1.  2: \"  \t10.1.1.2   # first router\""},
    {"10.1.1.3 no hash needed", Kind::valid, "10.1.1.3", "", false,
     "valid):  10.  1.  1.  3: \"10.1.1.3 no hash needed\""},
    // A lone carriage return ends a token like a blank.
    {"10.1.1.4\r", Kind::valid, "10.1.1.4", "", false, "valid):  10.  1.  1.  4: \"10.1.1.4\r\""},
    // Comments and blank lines leave the slot as it was.
    {"# comment", Kind::comment, "0.0.0.0", "", false, "comm.):   0.  0.  0.  0: \"# comment\""},
    {"", Kind::comment, "0.0.0.0", "", false, "comm.):   0.  0.  0.  0: \"\""},
    {" \t ", Kind::comment, "0.0.0.0", "", false, "comm.):   0.  0.  0.  0: \" \t \""},
    {kLongComment, Kind::comment, "0.0.0.0", "", false, nullptr},
    // "#" not in the first column is a token like any other.
    {" # remark", Kind::unresolved, "255.255.255.255", "", true, " inv.): 255.255.255.255: \" # remark\""},
    // No token at all: rejected, never an entry.
    {"\r", Kind::noToken, "255.255.255.255", "", false, " inv.): 255.255.255.255: \"\r\""},
    {" \f\v", Kind::noToken, "255.255.255.255", "", false, " inv.): 255.255.255.255: \" \f\v\""},
    // Names.
    {"localhost", Kind::valid, "127.0.0.1", "localhost", true, "valid): 127.  0.  0.  1: \"localhost\""},
    {"localhost   # the machine itself", Kind::valid, "127.0.0.1", "localhost", true, nullptr},
    {"nosuchhost.invalid", Kind::unresolved, "255.255.255.255", "", true,
     " inv.): 255.255.255.255: \"nosuchhost.invalid\""},
    {"zero.example", Kind::zeroAddress, "0.0.0.0", "zero.example", true,
     " inv.):   0.  0.  0.  0: \"zero.example\""},
    {kLongName, Kind::unresolved, "255.255.255.255", "", true, nullptr},
    {kTooLongName + " x", Kind::unresolved, "255.255.255.255", "", false, nullptr},
};

}  // namespace

TEST(IpListLine, ClassifiesEveryKindOfLine) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE("line \"" + c.text + "\"");
        tableResolverCalls = 0;
        const IpListLine line = classifyIpListLine(c.text, tableResolver);
        EXPECT_EQ(line.kind, c.kind);
        const uint32_t slot = c.kind == Kind::comment ? 0 : line.address;
        EXPECT_EQ(dottedAddress(slot), c.address);
        EXPECT_EQ(line.hostName, c.hostName);
        EXPECT_EQ(tableResolverCalls, c.lookedUp ? 1 : 0);
        if (c.debugTail) {
            EXPECT_EQ(ipListDebugText(1, 1, line.kind, slot, c.text),
                      std::string("\nDebug: Line    1: IP    1 (") + c.debugTail);
        }
    }
}

TEST(IpListLine, TokenIsTheFirstRunOfNonWhiteSpace) {
    EXPECT_EQ(classifyIpListLine("\v\f 10.9.9.9\rrest", forbiddenResolver).token, "10.9.9.9");
    EXPECT_EQ(classifyIpListLine(" host-a.example\tb", tableResolver).token, "host-a.example");
}

TEST(IpListLine, BlankAndSkippedLineTests) {
    EXPECT_TRUE(isBlankLine(""));
    EXPECT_TRUE(isBlankLine(" \t\n"));
    EXPECT_FALSE(isBlankLine(" \r"));
    EXPECT_FALSE(isBlankLine("\f"));
    EXPECT_TRUE(isSkippedLine("#x"));
    EXPECT_TRUE(isSkippedLine("\nx"));
    EXPECT_FALSE(isSkippedLine(" #x"));
}
