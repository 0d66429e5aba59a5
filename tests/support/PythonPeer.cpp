/*
 * Runs a python3 script as a child process, takes its port from the first line it prints, and ends
 * it by request first, by force if that fails.
 */
#include "PythonPeer.h"

#ifndef PEL_TESTSUPPORT_DIR
#error "PEL_TESTSUPPORT_DIR must name tests/support"
#endif

int startPythonPeer(QProcess &proc, const QString &script, const QStringList &args, const QString &name, QString *error)
{
    proc.setProcessChannelMode(QProcess::SeparateChannels);
    proc.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(PEL_TESTSUPPORT_DIR "/") + script} + args);
    if (!proc.waitForStarted(5000)) {
        *error = QStringLiteral("python3 startade inte: ") + proc.errorString();
        return 0;
    }
    // A port can arrive in pieces, so this waits for a whole line; 10 seconds of silence or the
    // script's exit ends the wait.
    while (!proc.canReadLine() && proc.waitForReadyRead(10000)) {
    }
    bool ok = false;
    const int port = proc.readLine().trimmed().toInt(&ok);
    // With no line to read, the empty text fails toInt and lands here too.
    if (!ok || port <= 0) {
        *error = name + QStringLiteral(" svarar inte: ") + QString::fromLocal8Bit(proc.readAllStandardError());
        return 0;
    }
    return port;
}

void stopPythonPeer(QProcess &proc)
{
    if (proc.state() == QProcess::NotRunning)
        return;
    proc.terminate();
    if (!proc.waitForFinished(3000))
        proc.kill();
    // Collects the process after a kill; returns at once if it has already finished.
    proc.waitForFinished(1000);
}
