#pragma once
// The kernel itself failing one system call: from FailSystemCall on, that call returns the
// error given (EIO, as a disk that lost a write answers a sync) on every thread of the
// process, whatever wraps it, and every other call goes on; given descriptors, only a call
// whose first argument is one of them fails. A seccomp filter, set with no new privileges,
// so any user may set it; it cannot be taken off, so it is for a child process
// (child_entry.h), once its set-up is done.
//
//   if (std::string why; !TestSupport::FailSystemCall(SYS_fdatasync, EIO, &why)) return 3;

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TestSupport {

// The system call table the filter's numbers belong to; 0 where none is known here.
#if defined(__x86_64__) && !defined(__ILP32__)
inline constexpr uint32_t kSeccompArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr uint32_t kSeccompArch = AUDIT_ARCH_AARCH64;
#elif defined(__i386__)
inline constexpr uint32_t kSeccompArch = AUDIT_ARCH_I386;
#elif defined(__riscv) && __riscv_xlen == 64
inline constexpr uint32_t kSeccompArch = AUDIT_ARCH_RISCV64;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr uint32_t kSeccompArch = AUDIT_ARCH_PPC64LE;
#elif defined(__s390x__)
inline constexpr uint32_t kSeccompArch = AUDIT_ARCH_S390X;
#else
inline constexpr uint32_t kSeccompArch = 0;
#endif

// Whether the call numbered number now fails with error on every thread (only on the
// descriptors given, when any are); false, with the reason, where the kernel refuses the
// filter or the architecture is not known here.
inline bool FailSystemCall(long number, int error, std::string* reason = nullptr, const std::vector<int>& fds = {}) {
  auto refused = [reason](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  if (kSeccompArch == 0) return refused("no seccomp architecture known for this build");
  if (fds.size() > 250) return refused("too many descriptors for one filter");
  // A call made through another table (a 32-bit one, or x32's numbers) is one whose number
  // means another call: the process is killed rather than let it through.
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kSeccompArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1),  // x32's bit
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
#endif
  };
  const sock_filter fail = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(error) & SECCOMP_RET_DATA));
  const sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  if (fds.empty()) {
    filter.insert(filter.end(), {BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 1), fail, allow});
  } else {
    // A descriptor is an int: the kernel reads the low word of the argument alone.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr size_t kLowWord = offsetof(seccomp_data, args);
#else
    constexpr size_t kLowWord = offsetof(seccomp_data, args) + 4;
#endif
    const auto count = static_cast<uint8_t>(fds.size());
    filter.insert(filter.end(), {BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, uint8_t(count + 1)),
                                 BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kLowWord)});
    for (size_t i = 0; i < fds.size(); ++i)
      filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(fds[i]), uint8_t(count - i), 0));
    filter.insert(filter.end(), {allow, fail});
  }
  sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  // Without it only a process that may raise its privileges may set a filter.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return refused(std::string("no new privs: ") + std::strerror(errno));
  // Every thread, those already running too (a pool's), not only this one and its later ones.
  if (::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) != 0)
    return refused(std::string("seccomp: ") + std::strerror(errno));
  return true;
}

}  // namespace TestSupport
