/*
 * Helpers shared by the iplist tests: a resolver that answers from a fixed table and counts its
 * calls, and one that fails the running test. It also parses dotted addresses, makes scratch
 * directories and reads and writes whole files. It can feed text to readers through a temporary
 * stream.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

// Tests reset the counter before each classification and then compare it with the expected number
// of lookups.
int tableResolverCalls = 0;

bool tableResolver(const std::string& name, uint32_t& address) {
    ++tableResolverCalls;
    if (name == "localhost") {
        address = addressOf("127.0.0.1");
    } else if (name == "zero.example") {
        address = 0;
    } else if (name == "255.255.255.255") {
        // The all-ones address is answered for its own text, so a real lookup result can be told
        // apart from a parse failure.
        address = 0xFFFFFFFFu;
    } else {
        return false;
    }
    return true;
}

bool forbiddenResolver(const std::string& name, uint32_t&) {
    ADD_FAILURE() << "unexpected name lookup of \"" << name << "\"";
    return false;
}

uint32_t addressOf(const char* dotted) {
    in_addr a{};
    // inet_pton returns 1 on success and stores the address in network byte order, which s_addr
    // keeps.
    EXPECT_EQ(inet_pton(AF_INET, dotted, &a), 1) << dotted;
    return a.s_addr;
}

ScratchDir::ScratchDir() {
    // mkdtemp replaces the X characters in place, so pattern then names the created directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "nelko-iplist-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path, ignored);
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string listDir(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted names, each followed by one blank, give a stable string; an empty directory gives "".
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& name : names) {
        text += name + " ";
    }
    return text;
}

std::FILE* streamOf(const std::string& text) {
    std::FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    std::fwrite(text.data(), 1, text.size(), stream);
    // Rewinding after the write lets the reader start from the first byte.
    std::rewind(stream);
    return stream;
}
