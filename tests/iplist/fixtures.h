#pragma once
// Shared test fixtures: a name service that answers from a table, and
// scratch directories and files that go away with the test.
#include <cstdint>
#include <cstdio>
#include <string>

// Answers localhost (127.0.0.1), zero.example (0.0.0.0) and 255.255.255.255
// (itself); every other name is unknown. Counts its calls.
bool tableResolver(const std::string& name, uint32_t& address);
extern int tableResolverCalls;
// Fails the running test when called: for input that must not be looked up.
bool forbiddenResolver(const std::string& name, uint32_t& address);

uint32_t addressOf(const char* dotted);

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the scope.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    std::string path;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);
// The names in a directory, sorted.
std::string listDir(const std::string& path);

// An anonymous file holding text, positioned at its start; closed by the caller.
std::FILE* streamOf(const std::string& text);
