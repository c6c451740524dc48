// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteNames.h"

#include "platform/core/FileName.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvant::test {

// Runs a program with byte-exact arguments and lists or deletes folder entries by their raw bytes.
// A run builds argv and envp as arrays of borrowed pointers, lets the child write into two files
// of a temporary folder, polls for its end and only then reads the files back. The two folder
// functions use opendir and readdir, so an entry's name is never decoded on the way.
RawRun runWithRawArguments(const QString& program, const QList<QByteArray>& arguments)
{
    RawRun run;
    const QTemporaryDir dir;
    const QByteArray outPath = QFile::encodeName(dir.filePath(QStringLiteral("out")));
    const QByteArray errPath = QFile::encodeName(dir.filePath(QStringLiteral("err")));

    const QByteArray path = QFile::encodeName(program);
    // The array holds pointers into path and arguments, so both must stay unchanged until the
    // spawn returns; the casts only satisfy the parameter type.
    std::vector<char*> argv{const_cast<char*>(path.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);

    // The caller's environment without a display or a locale of its own.
    static const QByteArrayList dropped = {
        "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "LANG=", "LANGUAGE=", "LC_"};
    QByteArray locale("LC_ALL=C.UTF-8");
    std::vector<char*> envp{locale.data()};
    for (char** entry = environ; *entry; ++entry) {
        const QByteArrayView text(*entry);
        // "LANG=" drops that one variable, while "LC_" drops the whole family, an inherited LC_ALL
        // included, so the entry put first is the only one.
        if (std::none_of(dropped.begin(), dropped.end(),
                         [&](const QByteArray& name) { return text.startsWith(name); }))
            envp.push_back(*entry);
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Files instead of pipes: the loop below reads nothing, and a child with much output would
    // block on a full pipe.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;

    int status = 0;
    const QDeadlineTimer deadline(60000);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            kill(pid, SIGKILL);
            // Reaps the killed child; the status stays -1 and the output empty.
            waitpid(pid, &status, 0);
            return run;
        }
        QThread::msleep(10);
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (auto [name, into] : {std::pair{&outPath, &run.out}, std::pair{&errPath, &run.err}}) {
        QFile file(QFile::decodeName(*name));
        if (file.open(QIODevice::ReadOnly))
            *into = file.readAll();
    }
    return run;
}

QList<QByteArray> namesIn(const QString& folder)
{
    QList<QByteArray> names;
    DIR* entries = opendir(fileNameBytes(folder).constData());
    if (!entries)
        return names;
    while (const dirent* entry = readdir(entries))
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.append(entry->d_name);
    closedir(entries);
    // readdir promises no order, so sorting by bytes makes lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

void removeFilesIn(const QString& folder)
{
    DIR* entries = opendir(fileNameBytes(folder).constData());
    if (!entries)
        return;
    // With flags 0 a directory is not unlinked, so ".", ".." and subfolders stay.
    while (const dirent* entry = readdir(entries))
        ::unlinkat(dirfd(entries), entry->d_name, 0);
    closedir(entries);
}

} // namespace korvant::test
