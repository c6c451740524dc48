// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace korvant::test {

// The ids of "nobody" on Debian.
inline constexpr uid_t NobodyUid = 65534;
inline constexpr gid_t NobodyGid = 65534;

// Runs `body` in a forked child process that is not root (it becomes nobody when
// the tests run as root, as CI does), so that a mode really forbids what it
// says. The body returns what went wrong, or nothing when all held; so does
// this function.
std::string inUnprivilegedChild(const std::function<std::string()>& body);

} // namespace korvant::test
