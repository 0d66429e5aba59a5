#pragma once

// Answers the next "Välj en Ram eller Ny Ram" the way a user does: the row of
// one frame number found with the arrow keys, a choice clicked, OK clicked.
// A dialog that stays open after OK is closed with Escape, so that a test of a
// refused choice ends; `kvar` then tells that it stayed.

#include "Dialoger.h"

#include <QApplication>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

struct RamdialogSvar
{
    bool sett = false; // the dialog was shown
    bool kvar = false; // it stayed open after OK
    QString rader;     // its "Ram Nr" column as listed

    // `val`: 0 "Välj ram", 1 "Ta bort ram", 2 "Ny ram".
    void nasta(QObject *ctx, const QString &ramNr, int val)
    {
        QTimer::singleShot(0, ctx, [this, ramNr, val] {
            auto *d = qobject_cast<TdlgRam *>(QApplication::activeModalWidget());
            if (!d)
                return;
            sett = true;
            QStringList nr;
            for (int i = 0; i < d->ListView1->topLevelItemCount(); ++i)
                nr << d->ListView1->topLevelItem(i)->text(0);
            rader = nr.join(QLatin1Char(','));
            d->ListView1->setFocus();
            QTest::keyClick(d->ListView1, Qt::Key_Home);
            for (int i = 0; i < d->ListView1->topLevelItemCount() && d->ListView1->currentItem()
                            && d->ListView1->currentItem()->text(0) != ramNr;
                 ++i)
                QTest::keyClick(d->ListView1, Qt::Key_Down);
            QTest::mouseClick(QList<QRadioButton *>{d->RadioButton1, d->RadioButton2, d->RadioButton3}[val], Qt::LeftButton);
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
            if (d->isVisible()) {
                kvar = true;
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
    }
};
