#pragma once

#include "WhenModal.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>

// What the user met in a box answered by a key: its text, whether the
// cursor was the normal one, and whether the key closed it.
struct BoxAnswer
{
    bool seen = false;
    QString text;
    bool normalCursor = false;
    // The key did not close the box: the test closed it itself to go on.
    bool stuck = false;
};

// Presses `key` in the next modal box or dialog once it is up, as a user
// does: at the widget that holds the keyboard in it. A box the key has not
// closed `patienceMs` later is closed by the test (done()), so that a box
// nothing reaches fails the test instead of hanging it: `stuck` says so.
inline std::shared_ptr<BoxAnswer> answerBox(int key = Qt::Key_Return, int patienceMs = 3000)
{
    auto svar = std::make_shared<BoxAnswer>();
    whenModal([svar, key, patienceMs](QWidget *w) {
        svar->seen = true;
        if (auto *box = qobject_cast<QMessageBox *>(w))
            svar->text = box->text();
        else
            svar->text = w->windowTitle();
        svar->normalCursor = QApplication::overrideCursor() == nullptr;
        QWidget *mot = QApplication::focusWidget();
        if (!mot || !(mot == w || w->isAncestorOf(mot)))
            mot = w;
        QTest::keyClick(mot, Qt::Key(key));
        QPointer<QWidget> kvar = w;
        QTimer::singleShot(patienceMs, [svar, kvar] {
            if (!kvar || !kvar->isVisible())
                return;
            svar->stuck = true;
            if (auto *d = qobject_cast<QDialog *>(kvar.data()))
                d->done(QDialog::Rejected);
            else
                kvar->hide();
        });
    });
    return svar;
}
