#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The local peers of the tests that are python3 scripts in this folder (run
// with Debian's /usr/bin/python3): each prints the port it listens on as its
// first line. Starts `script` with `args` in `proc` and returns that port, or
// 0 with `error` set ("<name> ...") when the peer does not come up.
int startPythonPeer(QProcess &proc, const QString &script, const QStringList &args, const QString &name, QString *error);
// Stops a peer that startPythonPeer started.
void stopPythonPeer(QProcess &proc);
