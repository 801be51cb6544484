#pragma once
// Least privilege: a binary installed set-user-id root or with a file
// capability keeps what it needs (an ICMP socket, opened first) and gives up
// the rest before it reads its command line, so that no file named there is
// opened with rights its user does not have.
#include <cstdint>
#include <sys/types.h>

struct ProcessPrivileges {
    uid_t realUid = 0, effectiveUid = 0, savedUid = 0;
    gid_t realGid = 0, effectiveGid = 0, savedGid = 0;
    uint64_t effectiveCapabilities = 0;  // bit n = capability n
    uint64_t permittedCapabilities = 0;
};

// The privileges of the calling thread.
ProcessPrivileges currentPrivileges();

// True when the process may do more than its real user: another effective or
// saved user or group, or any capability while the real user is not root.
// A real root keeps everything: root asked for it.
bool exceedsRealUser(const ProcessPrivileges& privileges);

struct PrivilegeDropFailure {
    const char* step = nullptr;  // the call that failed, nullptr when all went well
    int error = 0;               // its errno; 0 when the final check found privileges left
};

// For a process that exceedsRealUser: becomes the real user and group for good (effective and saved ids too),
// clears every capability and forbids gaining any by exec, then checks that
// nothing is left. The supplementary groups are kept: the exec of a
// set-user-id binary leaves them as the user had them. Call while the
// process has a single thread: capabilities are per thread.
PrivilegeDropFailure dropPrivileges();
