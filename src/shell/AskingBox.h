#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

// A run that holds the user's input back (RunInputGuard, GaugeProgress)
// must still let the user answer what it asks. A box, dialog or question
// opened after the run began is modal: Qt itself keeps the input away from
// every other window while it is up, so the run's filter steps aside for
// it, and the cursor is the normal one until it is closed. The modal window
// the run was started from (a dialog that runs the job) is not one of them:
// its own buttons stay held back while the run goes on.
class AskingBox
{
public:
    AskingBox()
        : m_before(QApplication::activeModalWidget())
    {
    }

    // A modal window opened since the run began is up.
    bool open() const
    {
        QWidget *m = QApplication::activeModalWidget();
        return m && m != m_before;
    }

    // The hourglass while the run works, the normal cursor while a box asks;
    // `held` tells whether the run's hourglass is on now, and is kept up to date.
    void followCursor(bool &held) const
    {
        // The flag first: changing the cursor sends events that come back here.
        const bool asking = open();
        if (asking && held) {
            held = false;
            QApplication::restoreOverrideCursor();
        } else if (!asking && !held) {
            held = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }

private:
    QPointer<QWidget> m_before;
};
