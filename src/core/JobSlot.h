#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class Tdm;

// One job at a time on the data module and its connection. A job works from
// copies of the rows it read (a day's read-ahead, a ranking's starts) and
// from the state of its transaction; a second job on the same connection in
// the middle of it would change the rows under those copies and answer for
// the first job's open commit. Jobs run on the one UI thread, and a long one
// lets the event loop paint and take Escape: that is where a timer's tick
// would start a second job inside the first.
//
// So a job holds the slot while it runs (Hold: a run with progress, a window
// run with its closing box, a timer's tick), and the tick of a window's timer
// that falls due while the slot is held waits: it is kept back and delivered
// once the job has ended, from the event loop, never from inside the job.
// The window is told (waiting) so that it can say so. The data module owns
// the slot; the first data module made is the program's, and the slot then
// watches every timer a window owns.
class JobSlot : public QObject
{
    Q_OBJECT

public:
    JobSlot();
    ~JobSlot() override;

    // Holds the slot while it lives; holds nest (a timer's tick that starts a
    // run with progress holds it twice). A null slot holds nothing.
    class Hold
    {
    public:
        Hold(JobSlot *slot, const QString &job);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        QPointer<JobSlot> m_slot;
    };

    // The slot of the data module `dm`: made with it, gone with it.
    static JobSlot &of(const Tdm &dm);

    bool busy() const { return m_holds > 0; }
    // The job that took the slot first: the window's title, or what the run is.
    QString job() const { return m_job; }
    // What a window whose job waits says in its status bar.
    static QString waitingText(const QString &job);

    // The slot of the program's data module; null before one is made.
    static JobSlot *program();
    // Makes this the program's slot, unless one is already.
    void claimProgram();

Q_SIGNALS:
    // A tick of `timer` fell due while `job` ran and waits for it to end.
    void waiting(QTimer *timer, const QString &job);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void take(const QString &job);
    void release();
    // Delivers the ticks that waited, once nothing holds the slot.
    void deliverWaiting();
    static QTimer *windowTimer(QObject *o);

    int m_holds = 0;
    QString m_job;
    QList<QPointer<QTimer>> m_waiting;
    bool m_deliveryPosted = false;
};
