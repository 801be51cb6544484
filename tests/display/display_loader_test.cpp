/*
 * Tests the loader for the peak display module: when a window may be shown at all, where the
 * module file is looked for, and what is reported when loading fails. The environment tests change
 * only the three display variables, one block at a time. Candidate paths come from an absolute
 * executable path alone. A failed load yields nullptr plus one informational text that ends in
 * kNotShown, while the built module must load and report the header's version.
 */
#include "display/display_loader.h"

#include "scoped_env.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Common tail of every failure text, used as a literal suffix and as a length bound.
const std::string kNotShown = "), the peak display window is not shown";

TEST(DisplayLoader, ModuleOnlyWhenADisplayVariableIsSet) {
    // Baseline with all three variables unset; each block below copies it and changes one entry.
    const std::map<std::string, std::optional<std::string>> none = {
        {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}};
    {
        ScopedEnv env(none);
        EXPECT_FALSE(windowMayBeShown());
    }
    {
        // An empty value counts as not set, so the window is still ruled out.
        auto empty = none;
        empty["DISPLAY"] = "";
        ScopedEnv env(empty);
        EXPECT_FALSE(windowMayBeShown());
    }
    // Any single variable with a nonempty value is enough; the name is streamed so a failure shows
    // which one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        auto one = none;
        one[name] = "x";
        ScopedEnv env(one);
        EXPECT_TRUE(windowMayBeShown()) << name;
    }
}

TEST(DisplayLoader, BesideTheExecutableThenInTheInstalledLibraryDirectory) {
    // The first candidate sits in the executable's own directory, the second under lib of that
    // directory's parent, so /usr/bin leads to /usr/lib/...
    EXPECT_EQ(displayModuleCandidates("/usr/bin/nelko"),
              (std::vector<std::string>{"/usr/bin/nelko-display.so", "/usr/lib/nelko/nelko-display.so"}));
    EXPECT_EQ(displayModuleCandidates("/opt/n/build/src/app/nelko"),
              (std::vector<std::string>{"/opt/n/build/src/app/nelko-display.so",
                                        "/opt/n/build/src/lib/nelko/nelko-display.so"}));
    // At the root the parent of "/" is "/" itself, so the second candidate starts with "/lib".
    EXPECT_EQ(displayModuleCandidates("/nelko"),
              (std::vector<std::string>{"/nelko-display.so", "/lib/nelko/nelko-display.so"}));
    // Never relative to the current directory.
    EXPECT_TRUE(displayModuleCandidates("nelko").empty());
    // A path with a directory part but no leading slash is relative too, so it also yields
    // nothing.
    EXPECT_TRUE(displayModuleCandidates("bin/nelko").empty());
}

// Neither candidate exists, so both paths are joined with " or " and the reason is "no such file".
TEST(DisplayLoader, MissingModuleNamesThePathsAndRunsWithoutWindow) {
    std::string failure;
    EXPECT_EQ(loadDisplayModule({"/nonexistent-nelko/a/nelko-display.so", "/nonexistent-nelko/lib/nelko/nelko-display.so"},
                                failure),
              nullptr);
    EXPECT_EQ(failure,
              "\nInformation: Peak display module /nonexistent-nelko/a/nelko-display.so or "
              "/nonexistent-nelko/lib/nelko/nelko-display.so not loaded (no such file" +
                  kNotShown);
}

TEST(DisplayLoader, BrokenModuleNamesThePathAndTheLoadersReason) {
    char path[] = "/tmp/nelko-display-XXXXXX.so";
    // A suffix length of 3 keeps ".so" at the end while XXXXXX becomes unique.
    const int fd = mkstemps(path, 3);
    ASSERT_GE(fd, 0);
    // The file exists but is plain text, so the dynamic loader must reject it.
    ASSERT_EQ(write(fd, "not a shared object\n", 20), 20);
    close(fd);
    std::string failure;
    // The first existing file decides: a broken module is not skipped silently.
    EXPECT_EQ(loadDisplayModule({path, std::string(NELKO_DISPLAY_MODULE_FILE)}, failure), nullptr);
    // The file is removed before any check, so a failing expectation cannot leave it behind.
    unlink(path);
    const std::string head = "\nInformation: Peak display module " + std::string(path) + " not loaded (";
    // Only the first path appears, since loading stopped at the first existing file.
    EXPECT_EQ(failure.compare(0, head.size(), head), 0) << failure;
    // Anything longer than header plus tail means a nonempty reason sits between them.
    EXPECT_GT(failure.size(), head.size() + kNotShown.size()) << "a reason is given: " << failure;
    // The reason must not repeat the path as a "path: " prefix.
    EXPECT_EQ(failure.find(std::string(path) + ": "), std::string::npos) << "the path once: " << failure;
}

TEST(DisplayLoader, BuiltModuleLoadsAndOffersNoWindowWithoutAHost) {
    std::string failure;
    const NelkoDisplayModule* module = loadDisplayModule({NELKO_DISPLAY_MODULE_FILE}, failure);
    ASSERT_NE(module, nullptr) << failure;
    EXPECT_EQ(module->version, kNelkoDisplayModuleVersion);
    // In this test process the module offers no window, so openWindow returns nullptr.
    EXPECT_EQ(module->openWindow(), nullptr);
}

}  // namespace
