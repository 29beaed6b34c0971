// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scrivo::test
{

inline constexpr uid_t kNobody = 65534;

// Runs body as an unprivileged user: root reads and writes whatever it
// likes, so permission cases run in a child process that has dropped to
// nobody. body answers 0 when every check held, else the number of the check
// that failed. Without root, body runs here.
inline void expectUnprivileged(const std::function<int()>& body)
{
    if (geteuid() != 0) {
        EXPECT_EQ(body(), 0);
        return;
    }
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "check number that failed in the unprivileged run";
}

} // namespace scrivo::test
