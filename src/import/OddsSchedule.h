#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class Tdm;

// The timing rules of the odds windows. Every rule takes the time it is
// given, so that a test can walk a racing day tick by tick without waiting.

// Whether a timed fetch at `now` imports: its "hh:mm" is not before `fran`
// and not after `till` (compared as texts, the same on every day of the week).
bool inomHamtningstid(const QDateTime &now, const QString &fran, const QString &till);

// The latest time of timed fetches of a window made on `skapad`: earlier on
// Saturdays and Sundays.
QString senasteHamtningstid(const QDate &skapad);

// Today's race days (date, track) with a first V-game leg (`v5`, `v75` or
// `v86` equal to 1) whose start time lies from `now` up to and including five
// minutes later. Throws DbError.
QList<QPair<QString, QString>> spelstoppDagar(Tdm &dm, const QDateTime &now);

// Saves the bet-stop ranking of each of those race days (a second save of a
// day replaces the first). Returns the days saved. Throws DbError.
QList<QPair<QString, QString>> sparaSpelstopp(Tdm &dm, const QDateTime &now);

// Keeps a timer tick from starting a load while one runs: the tick that
// finds a run under way is skipped, never run inside it (the load lets
// window messages in while it shows its progress, and a tick among them).
class RunGuard
{
public:
    bool busy() const { return m_running; }
    // Runs `work` unless a run is under way; returns whether it ran.
    bool run(const std::function<void()> &work);

private:
    bool m_running = false;
};
