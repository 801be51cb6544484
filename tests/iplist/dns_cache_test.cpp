/*
 * Tests the DNS cache writer. Its pure parts are checked first: the time stamp, the whole text and
 * single entry lines. writeDnsCache then writes an IP list to a file, reports progress on standard
 * error when verbose, and exits with code 7 when the file cannot be opened or written. The file
 * tests check the written text and its permissions, writing through pipes and symbolic links, and
 * that no extra files are left in the scratch directory. They also check that a failed write keeps
 * the old contents, and that the file reads back through readIpList without any name lookup.
 */
#include "fixtures.h"
#include "iplist/dns_cache.h"
#include "iplist/dns_cache_text.h"
#include "iplist/ip_list.h"
#include "platform/ipv4.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's text with its time stamp replaced by "STAMP" when the stamp has
// the form "2024-03-05, 07:08:09" with or without " (DST)"; unchanged otherwise.
std::string maskTimeStamp(const std::string& text) {
    const std::string before = "written by Nelko on ";
    const std::string after = " local time\n";
    const size_t start = text.find(before);
    const size_t end = text.find(after);
    // Missing markers, or an end marker found before the stamp could start, leave the text
    // unchanged.
    if (start == std::string::npos || end == std::string::npos || end < start + before.size()) return text;
    std::string stamp = text.substr(start + before.size(), end - start - before.size());
    const std::string dst = " (DST)";
    // The DST marker is removed before the shape check but still falls inside the masked span.
    if (stamp.size() > dst.size() && stamp.compare(stamp.size() - dst.size(), dst.size(), dst) == 0) {
        stamp.resize(stamp.size() - dst.size());
    }
    // Each 'd' must be a digit and every other character must match as written, for example
    // "2024-03-05, 07:08:09", 20 characters.
    const std::string shape = "dddd-dd-dd, dd:dd:dd";
    if (stamp.size() != shape.size()) return text;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(stamp[i])) != 0;
        if (shape[i] == 'd' ? !digit : stamp[i] != shape[i]) return text;
    }
    // Everything from the end of the opening marker up to " local time" becomes STAMP, " (DST)"
    // included.
    return text.substr(0, start + before.size()) + "STAMP" + text.substr(end);
}

// Expected header for the fixture's list file name hosts.txt, with the run-dependent stamp masked.
const char* const kHeader =
    "#\n"
    "# DNS cache file, written by Nelko on STAMP local time\n"
    "#\n"
    "# Based on IP list file hosts.txt\n"
    "#\n"
    "# IP Address      Index  Host name (if applicable)\n"
    "#------------------------------------------------------------------------------\n";

const char* const kTrailer = "#\n# End of DNS cache file\n#\n";

// Entries go in order from slot count, and active becomes nonzero only when at least one entry was
// added.
std::unique_ptr<IpList> listOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
    auto list = std::make_unique<IpList>();
    for (const auto& [address, name] : entries) {
        list->entries[list->count].address = addressOf(address);
        list->entries[list->count].hostName = name;
        ++list->count;
    }
    list->active = list->count != 0;
    return list;
}

// Marks the option as given with a name; the stream is left as the default.
FileOption fileOption(const std::string& name) {
    FileOption option;
    option.given = true;
    option.name = name;
    return option;
}

// Each test gets its own scratch directory, removed afterwards.
class DnsCacheWriting : public ::testing::Test {
protected:
    ScratchDir dir;
    FileOption listFile = fileOption("hosts.txt");
};

}  // namespace

TEST(DnsCacheText, TimeStampMarksDaylightSavingTime) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from zero, so 2 is March.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    EXPECT_EQ(dnsCacheTimeStamp(t), "2024-03-05, 07:08:09 local time");
    t.tm_isdst = 1;
    EXPECT_EQ(dnsCacheTimeStamp(t), "2024-03-05, 07:08:09 (DST) local time");
    // A negative flag means unknown and is printed like no daylight saving time.
    t.tm_isdst = -1;  // unknown
    EXPECT_EQ(dnsCacheTimeStamp(t), "2024-03-05, 07:08:09 local time");
}

TEST(DnsCacheText, WholeFileByteForByte) {
    // Duplicates are kept and numbered by position 1 to 3; an empty name still leaves the two
    // blanks after the index.
    auto list = listOf({{"10.1.1.1", ""}, {"192.168.100.200", "core-router.example"}, {"10.1.1.1", ""}});
    EXPECT_EQ(dnsCacheText(*list, "2024-03-05, 07:08:09 local time", "lists/hosts.txt"),
              "#\n"
              "# DNS cache file, written by Nelko on 2024-03-05, 07:08:09 local time\n"
              "#\n"
              "# Based on IP list file lists/hosts.txt\n"
              "#\n"
              "# IP Address      Index  Host name (if applicable)\n"
              "#------------------------------------------------------------------------------\n"
              "10.1.1.1        #     1  \n"
              "192.168.100.200 #     2  core-router.example\n"
              "10.1.1.1        #     3  \n"
              "#\n"
              "# End of DNS cache file\n"
              "#\n");
    EXPECT_EQ(dnsCacheEntryLine(addressOf("1.2.3.4"), 8192, "h"), "1.2.3.4         #  8192  h\n");
}

TEST_F(DnsCacheWriting, WritesFileAndMessagesAndReadsBackWithoutLookups) {
    // A 68-character name is written in full, not cut to a column width.
    const std::string longName = std::string(60, 'n') + ".example";
    auto list = listOf({{"10.1.1.1", ""}, {"127.0.0.1", "localhost"}, {"10.9.9.9", longName.c_str()},
                        {"10.1.1.1", ""}});
    const std::string cachePath = dir.file("cache.txt");

    ::testing::internal::CaptureStderr();
    // The result is the number of entry lines written, and verbose mode adds three information
    // messages.
    EXPECT_EQ(writeDnsCache(*list, fileOption(cachePath), listFile, true), 4);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\nInformation: Opening DNS cache file for writing: " + cachePath +
                  "\nInformation: Begin writing DNS cache file: " + cachePath +
                  "\nInformation: Finished writing DNS cache file, 4 lines");

    EXPECT_EQ(maskTimeStamp(readFile(cachePath)), std::string(kHeader) +
                                                      "10.1.1.1        #     1  \n"
                                                      "127.0.0.1       #     2  localhost\n"
                                                      "10.9.9.9        #     3  " + longName + "\n"
                                                      "10.1.1.1        #     4  \n" +
                                                      kTrailer);
    // Only the cache file remains, so no temporary file is left behind.
    EXPECT_EQ(listDir(dir.path), "cache.txt ");
    struct stat st {};
    ASSERT_EQ(stat(cachePath.c_str(), &st), 0);
    // umask can only be read by setting it, so the old mask is restored at once; a new file must
    // get 0666 minus the mask.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

    // Read back: same addresses in the same order, no host names, no lookups.
    setHostResolver(forbiddenResolver);
    auto back = std::make_unique<IpList>();
    FileOption source = fileOption(cachePath);
    source.stream = std::fopen(cachePath.c_str(), "r");
    ASSERT_NE(source.stream, nullptr);
    EXPECT_EQ(readIpList(*back, source, false, false), 4u);
    std::fclose(source.stream);
    // Resetting the resolver keeps forbiddenResolver out of later tests.
    setHostResolver(nullptr);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back->entries[i].address, list->entries[i].address) << i;
        EXPECT_EQ(back->entries[i].hostName, "") << i;
    }
}

TEST_F(DnsCacheWriting, ReplacesAnExistingFileKeepingItsPermissions) {
    const std::string cachePath = dir.file("cache.txt");
    writeFile(cachePath, "old\n");
    // Permissions that differ from the default show that the existing mode survives the
    // replacement.
    ASSERT_EQ(chmod(cachePath.c_str(), 0640), 0);
    auto list = listOf({{"10.1.1.1", ""}});
    EXPECT_EQ(writeDnsCache(*list, fileOption(cachePath), listFile, false), 1);
    EXPECT_NE(readFile(cachePath).find("10.1.1.1        #     1  \n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(cachePath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(listDir(dir.path), "cache.txt ");
}

TEST_F(DnsCacheWriting, PipeIsWrittenInPlaceAndLinkKeepsItsTarget) {
    auto list = listOf({{"10.1.1.1", ""}});
    // A pipe (like a device such as /dev/null) stays what it is and gets the text.
    const std::string pipePath = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    // Opening the reader first, without blocking, lets the writer's open of the FIFO succeed
    // instead of waiting for a reader.
    const int reader = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(writeDnsCache(*list, fileOption(pipePath), listFile, false), 1);
    char buffer[4096];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // A failed or empty read gives a length of zero instead of a negative size.
    EXPECT_NE(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0).find("10.1.1.1        #     1  \n"),
              std::string::npos);
    struct stat st {};
    // lstat checks the path itself, so a replaced FIFO would show up as a regular file.
    ASSERT_EQ(lstat(pipePath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // A symbolic link still names its file, which holds the new text.
    const std::string target = dir.file("real.txt");
    const std::string link = dir.file("link.txt");
    writeFile(target, "old\n");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // The link must still be a link afterwards, and its target holds the new text.
    EXPECT_EQ(writeDnsCache(*list, fileOption(link), listFile, false), 1);
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(readFile(target).find("10.1.1.1        #     1  \n"), std::string::npos);
    EXPECT_EQ(listDir(dir.path), "link.txt pipe real.txt ");
}

TEST_F(DnsCacheWriting, NothingHappensWithoutListOrOption) {
    // An empty list and an option not given both return 0, print nothing even when verbose, and
    // create no file.
    auto empty = listOf({});
    auto list = listOf({{"10.1.1.1", ""}});
    FileOption notGiven = fileOption(dir.file("cache.txt"));
    notGiven.given = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(writeDnsCache(*empty, fileOption(dir.file("cache.txt")), listFile, true), 0);
    EXPECT_EQ(writeDnsCache(*list, notGiven, listFile, true), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(listDir(dir.path), "");
}

TEST_F(DnsCacheWriting, UncreatableFileEndsWithExitCode7) {
    // A directory that is a regular file cannot hold anything, not even for root.
    writeFile(dir.file("plain"), "");
    const std::string cachePath = dir.file("plain/cache.txt");
    auto list = listOf({{"10.1.1.1", ""}});
    // The write runs in a child process, whose standard error must match the anchored pattern
    // exactly.
    EXPECT_EXIT(writeDnsCache(*list, fileOption(cachePath), listFile, false), ::testing::ExitedWithCode(7),
                "^\nError: cannot open DNS cache file for writing: " + cachePath + "$");
    EXPECT_EQ(listDir(dir.path), "plain ");
}

TEST_F(DnsCacheWriting, FailedWriteKeepsTheOldFileAndEndsWithExitCode7) {
    const std::string cachePath = dir.file("cache.txt");
    writeFile(cachePath, "good old cache\n");
    // A full list of ipListCapacity nonzero addresses gives far more text than the 4096-byte limit
    // allows.
    auto list = std::make_unique<IpList>();
    list->count = ipListCapacity;
    list->active = 1;
    for (uint32_t i = 0; i < ipListCapacity; ++i) list->entries[i].address = i + 1;
    // A file size limit makes the write fail part way, as a full disk would.
    auto writeWithSizeLimit = [&] {
        // With SIGXFSZ ignored, going over the size limit makes the write fail instead of killing
        // the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is set inside the lambda, so it applies only to the child that EXPECT_EXIT
        // runs.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        writeDnsCache(*list, fileOption(cachePath), listFile, true);
    };
    EXPECT_EXIT(writeWithSizeLimit(), ::testing::ExitedWithCode(7),
                "Begin writing DNS cache file: " + cachePath + "\nError: cannot write DNS cache file: " + cachePath +
                    "$");
    // After the failed write the old contents remain and no other file exists.
    EXPECT_EQ(readFile(cachePath), "good old cache\n");
    EXPECT_EQ(listDir(dir.path), "cache.txt ");
}

TEST_F(DnsCacheWriting, WriteProtectedFileStaysAsItIs) {
    // Root ignores permission bits, so the open would not fail.
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const std::string cachePath = dir.file("cache.txt");
    writeFile(cachePath, "protected\n");
    ASSERT_EQ(chmod(cachePath.c_str(), 0444), 0);
    auto list = listOf({{"10.1.1.1", ""}});
    EXPECT_EXIT(writeDnsCache(*list, fileOption(cachePath), listFile, false), ::testing::ExitedWithCode(7),
                "cannot open DNS cache file for writing");
    EXPECT_EQ(readFile(cachePath), "protected\n");
}
