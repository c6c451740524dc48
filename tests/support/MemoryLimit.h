// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

// An address sanitizer reserves more room than a memory limit for a run leaves: the
// tests of such runs are left out of its build.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANT_WITH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANT_WITH_ADDRESS_SANITIZER 1
#endif
#endif

namespace korvant::test {

struct LimitedRun
{
    bool ended = false; // by itself, within two minutes
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString said; // standard error
};

// Runs `program` with 1.5 GB of address space at most and without a display, as a
// machine whose memory runs out would end an endless read.
inline LimitedRun runWithLimitedMemory(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setChildProcessModifier([] {
        const rlimit memory{1536L << 20, 1536L << 20};
        setrlimit(RLIMIT_AS, &memory);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    LimitedRun run;
    run.ended = process.waitForFinished(120000);
    run.status = process.exitStatus();
    run.code = process.exitCode();
    run.said = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace korvant::test
