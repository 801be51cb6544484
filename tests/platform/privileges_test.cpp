// When the process has more privilege than its user, and that dropping it
// leaves none and no way back.
#include "platform/privileges.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uint64_t kNetRaw = uint64_t{1} << CAP_NET_RAW;
constexpr uint64_t kAll = (uint64_t{1} << 41) - 1;

ProcessPrivileges ids(uid_t r, uid_t e, uid_t s, gid_t rg, gid_t eg, gid_t sg, uint64_t eff = 0, uint64_t perm = 0) {
    ProcessPrivileges p;
    p.realUid = r;
    p.effectiveUid = e;
    p.savedUid = s;
    p.realGid = rg;
    p.effectiveGid = eg;
    p.savedGid = sg;
    p.effectiveCapabilities = eff;
    p.permittedCapabilities = perm;
    return p;
}

// Runs body in a child process (the drop cannot be undone) and returns its
// exit status: 0 when every check in it held.
int inChild(int (*body)()) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// 0 when the process is user 65534 in every id, without capabilities, with
// no new privileges, and cannot become root again; else which check failed.
int nothingLeft() {
    const ProcessPrivileges p = currentPrivileges();
    if (p.realUid != 65534 || p.effectiveUid != 65534 || p.savedUid != 65534) return 11;
    if (p.realGid != 65534 || p.effectiveGid != 65534 || p.savedGid != 65534) return 12;
    if (p.effectiveCapabilities != 0 || p.permittedCapabilities != 0) return 13;
    if (::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) != 1) return 14;
    if (::setuid(0) == 0 || ::setgid(0) == 0) return 15;
    return 0;
}

}  // namespace

TEST(PrivilegeDecision, MoreThanTheRealUser) {
    struct Case {
        const char* name;
        ProcessPrivileges privileges;
        bool exceeds;
    } cases[] = {
        {"plain user", ids(1000, 1000, 1000, 100, 100, 100), false},
        {"root keeps what it has", ids(0, 0, 0, 0, 0, 0, kAll, kAll), false},
        {"root running a set-user-id binary of another user", ids(0, 1000, 1000, 0, 0, 0), false},
        {"set-user-id root", ids(1000, 0, 0, 100, 100, 100, kAll, kAll), true},
        {"set-user-id root, effective id already given back", ids(1000, 1000, 0, 100, 100, 100), true},
        {"set-user-id of another user", ids(1000, 1001, 1001, 100, 100, 100), true},
        {"set-group-id", ids(1000, 1000, 1000, 100, 5, 5), true},
        {"saved group only", ids(1000, 1000, 1000, 100, 100, 5), true},
        {"file capability", ids(1000, 1000, 1000, 100, 100, 100, kNetRaw, kNetRaw), true},
        {"permitted capability not yet effective", ids(1000, 1000, 1000, 100, 100, 100, 0, kNetRaw), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exceedsRealUser(c.privileges), c.exceeds) << c.name;
    }
}

TEST(PrivilegeDrop, SetUserIdRootBecomesTheRealUserForGood) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to take on a set-user-id root process's ids";
    }
    EXPECT_EQ(inChild([] {
                  // As after the exec of a set-user-id root binary by user 65534.
                  if (::setresgid(65534, 0, 0) != 0 || ::setresuid(65534, 0, 0) != 0) return 10;
                  if (!exceedsRealUser(currentPrivileges())) return 9;
                  if (dropPrivileges().step != nullptr) return 8;
                  return nothingLeft();
              }),
              0);
}

TEST(PrivilegeDrop, FileCapabilityIsCleared) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a process of user 65534 a capability";
    }
    EXPECT_EQ(inChild([] {
                  // As after the exec of a cap_net_raw+ep binary by user 65534.
                  if (::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0) return 10;
                  if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) return 10;
                  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
                  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
                  data[0].effective = data[0].permitted = 1u << CAP_NET_RAW;
                  if (::syscall(SYS_capset, &header, data) != 0) return 10;
                  if (currentPrivileges().effectiveCapabilities != kNetRaw) return 9;
                  if (!exceedsRealUser(currentPrivileges())) return 9;
                  if (dropPrivileges().step != nullptr) return 8;
                  return nothingLeft();
              }),
              0);
}
