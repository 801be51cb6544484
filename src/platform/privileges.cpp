/*
 * Reads the user, group and capability state of the calling thread, and drops a set-user-id or
 * file-capability process to its real user for good. currentPrivileges gathers the ids with
 * getresuid and getresgid and the capability masks with a raw capget. exceedsRealUser judges such
 * a snapshot. dropPrivileges takes one snapshot before its calls and one after them to check the
 * result.
 */
#include "platform/privileges.h"

#include <cerrno>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using CapabilityData = __user_cap_data_struct[_LINUX_CAPABILITY_U32S_3];

bool readCapabilities(CapabilityData& data) {
    // Version 3 with pid 0 fills two 32-bit words per capability set for the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

// The first word holds capabilities 0 to 31 and the second holds 32 to 63.
uint64_t joined(uint32_t low, uint32_t high) { return static_cast<uint64_t>(high) << 32 | low; }

// errno is read right after the failing call, before anything else can change it.
PrivilegeDropFailure failed(const char* step) { return {step, errno}; }

}  // namespace

ProcessPrivileges currentPrivileges() {
    ProcessPrivileges p;
    ::getresuid(&p.realUid, &p.effectiveUid, &p.savedUid);
    ::getresgid(&p.realGid, &p.effectiveGid, &p.savedGid);
    CapabilityData data{};
    // If capget fails, both capability masks keep their default of 0.
    if (readCapabilities(data)) {
        p.effectiveCapabilities = joined(data[0].effective, data[1].effective);
        p.permittedCapabilities = joined(data[0].permitted, data[1].permitted);
    }
    return p;
}

bool exceedsRealUser(const ProcessPrivileges& p) {
    if (p.realUid == 0) {
        return false;
    }
    return p.effectiveUid != p.realUid || p.savedUid != p.realUid || p.effectiveGid != p.realGid ||
           p.savedGid != p.realGid || p.effectiveCapabilities != 0 || p.permittedCapabilities != 0;
}

PrivilegeDropFailure dropPrivileges() {
    const ProcessPrivileges before = currentPrivileges();
    // The group first: once the user id is given up, so is the right to.
    if (::setresgid(before.realGid, before.realGid, before.realGid) != 0) {
        return failed("setresgid()");
    }
    if (::setresuid(before.realUid, before.realUid, before.realUid) != 0) {
        return failed("setresuid()");
    }
    // EINVAL from this prctl is not treated as a failure; any other error ends the drop.
    if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL) {
        return failed("prctl(PR_CAP_AMBIENT)");
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // An all-zero pair of words clears the effective, permitted and inheritable sets in both
    // words.
    CapabilityData none{};
    if (::syscall(SYS_capset, &header, none) != 0) {
        return failed("capset()");
    }
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return failed("prctl(PR_SET_NO_NEW_PRIVS)");
    }
    // Nothing may be left, and the way back to root must be closed.
    const ProcessPrivileges after = currentPrivileges();
    // The drop fails when anything still exceeds the real user, when the real uid changed, or when
    // a non-root process can still get back to uid 0 with setuid(0).
    if (exceedsRealUser(after) || after.realUid != before.realUid || (after.realUid != 0 && ::setuid(0) == 0)) {
        return {"Dropping privileges", 0};
    }
    return {};
}
