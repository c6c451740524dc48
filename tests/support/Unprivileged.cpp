// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Unprivileged.h"

#include <QThreadPool>
#include <exception>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvant::test {

std::string inUnprivilegedChild(const std::function<std::string()>& body)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    // A child has only the thread that forked it: the pool's idle threads
    // must be gone first, or the child waits for them for ever.
    QThreadPool::globalInstance()->waitForDone();
    const pid_t child = fork();
    if (child < 0)
        return "no child process";
    if (child == 0) {
        close(pipeEnds[0]);
        // A check that hangs ends the child instead of the whole test run.
        alarm(60);
        std::string failure;
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(NobodyGid) != 0 || setuid(NobodyUid) != 0)) {
            failure = "could not give up root";
        } else {
            try {
                failure = body();
            } catch (const std::exception& error) {
                failure = std::string("exception: ") + error.what();
            } catch (...) {
                failure = "unknown exception";
            }
        }
        for (std::size_t done = 0; done < failure.size();) {
            const ssize_t put = write(pipeEnds[1], failure.data() + done, failure.size() - done);
            if (put <= 0)
                break;
            done += std::size_t(put);
        }
        _exit(failure.empty() ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, std::size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (message.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        message = "the child process ended abnormally";
    return message;
}

} // namespace korvant::test
