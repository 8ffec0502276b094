// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The limits a judge sets on itself before it reads what a player sent.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "net/judge_child.h"

#if defined(__SANITIZE_ADDRESS__)
#define DODIRUDA_JUDGE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DODIRUDA_JUDGE_ASAN 1
#endif
#endif

#ifdef DODIRUDA_JUDGE_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

#ifndef DODIRUDA_JUDGE_MEMORY_MIB
#define DODIRUDA_JUDGE_MEMORY_MIB 256
#endif

namespace net {
namespace {

constexpr rlim_t kMemoryBytes = static_cast<rlim_t>(DODIRUDA_JUDGE_MEMORY_MIB) << 20;
// What a judge may write into its folder: the sent files and the default
// colour scheme the game writes there.
constexpr rlim_t kMaxFileBytes = kMaxInputBytes;

// The address space the program holds now, in bytes: under a sanitizer its
// shadow, terabytes reserved at start, of which only what is used costs memory.
rlim_t addressSpaceInUse() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    return read ? static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

[[noreturn]] void outOfMemory() { ::_exit(kExitOutOfMemory); }

#ifdef DODIRUDA_JUDGE_ASAN
// The sanitizer's allocator does not throw when memory runs out: it reports
// (when it still can) and ends the program. Ending so close to the limit is
// the judge's limit.
rlim_t memoryLimit = 0;
constexpr rlim_t kNearLimit = 64 << 20;

void onDeath() {
    if (addressSpaceInUse() + kNearLimit >= memoryLimit) outOfMemory();
}
#endif
}  // namespace

void limitJudgement() {
    const rlimit cpu{static_cast<rlim_t>(kCpuSeconds), static_cast<rlim_t>(kCpuSeconds) + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    // No core dump of a judge that hostile bytes brought down.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    const rlimit files{kMaxFileBytes, kMaxFileBytes};
    ::setrlimit(RLIMIT_FSIZE, &files);
    const rlim_t limit = addressSpaceInUse() + kMemoryBytes;
    const rlimit memory{limit, limit};
    ::setrlimit(RLIMIT_AS, &memory);
    std::set_new_handler(outOfMemory);
#ifdef DODIRUDA_JUDGE_ASAN
    memoryLimit = limit;
    __sanitizer_set_death_callback(onDeath);
#endif
}

}  // namespace net
