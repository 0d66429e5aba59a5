/*
 * Runs the settings dialogs' checks, saves and reads against a real database server, then the
 * extra bet type and the database list and switch. One data module and two databases are created
 * before the first test and shared by the rest, so rows and data module fields left by one test
 * are still there for the next; tests that need a known table empty it first. Forms hold text as
 * the user types it, go through kontrollera, and are then saved to the tables and the data
 * module's fields. The results are read back both by plain SQL and through the las functions. The
 * switch tests come last and end on the first database again.
 */
#include "ClientDataSet.h"
#include "DatabaseList.h"
#include "DbError.h"
#include "ExtraSpelform.h"
#include "SettingsEdits.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace SettingsEdits;

namespace {
// A form that kontrollera accepts, so a test can spoil one edit and know that the error comes from
// that edit. Decimals are written with a comma, as the dialog shows them.
Beroende fylld()
{
    Beroende b;
    b.plac = QStringLiteral("12");
    b.tidplac = QStringLiteral("10");
    b.tidstillagg = QStringLiteral("1,5");
    b.placvinnare = QStringLiteral("1");
    b.bestatidantal = QStringLiteral("6");
    b.ekvgrp = QStringLiteral("3");
    b.mtidant = QStringLiteral("4");
    b.mtidfors = QStringLiteral("20");
    b.overlagsen = QStringLiteral("0,6");
    return b;
}
} // namespace

// The settings dialogs' reading and writing, and the database list and switch.
class TestSettingsEdits : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // The database that the switch test moves to and back from. It needs its own installning row,
    // so that reloaded settings can be told from the first database's.
    std::unique_ptr<TestDb> m_annan;
    // The folder given to the data module. plvdb.txt and the program's own database list are read
    // from it too.
    QTemporaryDir m_dir;
    std::unique_ptr<Tdm> m_dm;

    const Db &db() const { return m_t->db(); }
    // Puts the first row into one string, so that a single compare covers all its columns. NULL
    // and a missing row get texts of their own, and neither can pass for an empty value. Further
    // rows are ignored, so the query should pick out one row.
    QString rad(const QString &sql) const
    {
        QSqlQuery q = db().exec(sql);
        if (!q.next())
            return QStringLiteral("(ingen rad)");
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        return v.join(u'|');
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An exception must not leave a test slot, so a database error becomes a failure with the
        // setup text. Qt Test then skips the tests but still runs cleanupTestCase, where reset()
        // on an empty pointer does nothing.
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("settingsedits"));
            m_annan = std::make_unique<TestDb>(QStringLiteral("settingsedits_annan"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes first, since it is connected to a database that the TestDb objects
        // own.
        m_dm.reset();
        m_annan.reset();
        m_t.reset();
    }

    void timeAddition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tiondelar");
        // The expected value is in tenths. A tie goes to the even digit: 1,25 is 12.5 tenths and
        // gives 12, 1,35 is 13.5 and gives 14. 1,251 is 12.51, past the tie, and gives 13.
        QTest::newRow("1,5") << "1,5" << 15;
        QTest::newRow("1,25 to even") << "1,25" << 12;
        QTest::newRow("1,35 to even") << "1,35" << 14;
        QTest::newRow("1,251 up") << "1,251" << 13;
        QTest::newRow("point") << "2.0" << 20;
        QTest::newRow("whole") << "3" << 30;
        // -1 stands for "no value", which is how both unreadable and empty text come back.
        QTest::newRow("letters") << "1,x" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void timeAddition()
    {
        QFETCH(QString, text);
        QFETCH(int, tiondelar);
        QCOMPARE(tidstillaggTiondelar(text).value_or(-1), tiondelar);
    }

    void firstEditThatStopsTheSave_data()
    {
        // Below 5 this is the index of the first edit to empty; from 10 it picks one particular
        // bad text.
        QTest::addColumn<int>("tom");
        QTest::addColumn<QString>("falt");
        QTest::addColumn<QString>("text");
        QTest::newRow("placing") << 0 << "EditPlac" << "Placering måste anges";
        QTest::newRow("time placing") << 1 << "EditTidplac" << "Placering måste anges";
        QTest::newRow("time addition") << 2 << "EditTid" << "Tidstillägg måste anges";
        QTest::newRow("winner") << 3 << "EditPlacvinnare" << "Placeringsvärde vinnare måste anges";
        QTest::newRow("best time") << 4 << "EditBestatidantal" << "Antal tider för bästatid måste anges";
        QTest::newRow("letters in placing") << 10 << "EditPlac" << "'1x' är inget heltal";
        // Typed but no number, with a later edit empty: the typed one is named.
        QTest::newRow("letters in placing, time placing empty") << 11 << "EditPlac" << "'x' är inget heltal";
        QTest::newRow("decimal in best time") << 12 << "EditBestatidantal" << "'2,5' är inget heltal";
        // The machine time's counts may be left empty, but what is typed is read.
        QTest::newRow("letters in machine times") << 13 << "EditMtidant" << "'x' är inget heltal";
        QTest::newRow("decimal in worsening") << 14 << "EditMtidfors" << "'2,5' är inget heltal";
    }
    void firstEditThatStopsTheSave()
    {
        QFETCH(int, tom);
        Beroende b = fylld();
        // The order here must be the order in which kontrollera looks at the edits, as the index
        // comes straight from the data row.
        QString *falt[] = {&b.plac, &b.tidplac, &b.tidstillagg, &b.placvinnare, &b.bestatidantal};
        // With 2, for example, the time addition, the winner's value and the number of best times
        // are emptied while both placings stay filled, and the error must name EditTid.
        if (tom < 5) {
            // Every later edit is empty too: the first one is named.
            for (int i = tom; i < 5; ++i)
                falt[i]->clear();
        } else if (tom == 10) {
            b.plac = QStringLiteral("1x");
        } else if (tom == 11) {
            b.plac = QStringLiteral("x");
            b.tidplac.clear();
        } else if (tom == 12) {
            b.bestatidantal = QStringLiteral("2,5");
        } else if (tom == 13) {
            b.mtidant = QStringLiteral("x");
        } else {
            // Reached by 14, the one value that no branch above takes.
            b.mtidfors = QStringLiteral("2,5");
        }
        const std::optional<Fel> f = kontrollera(b);
        // Must come before f is dereferenced; a failing QVERIFY returns from the slot.
        QVERIFY(f);
        QTEST(f->falt, "falt");
        QTEST(f->text, "text");
    }

    // A placing is 1 or more; below that the field is named with what is wrong.
    void placingBelowOne_data()
    {
        // The number indexes the array in placingBelowOne. 2 and 4 have no row here, as the time
        // addition and the number of best times are not placings.
        QTest::addColumn<int>("falt"); // 0 placing, 1 time placing, 3 winner
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QString>("fel"); // empty: accepted
        QTest::newRow("placing -1") << 0 << "-1" << "EditPlac"
                                    << "Placering oplacerad häst (Beroende = Placering) måste vara 1 eller mer, inte -1";
        // Blanks around the number are dropped before it is read, so the message says 0 without
        // them.
        QTest::newRow("placing 0, blanks") << 0 << " 0 " << "EditPlac"
                                           << "Placering oplacerad häst (Beroende = Placering) måste vara 1 eller mer, inte 0";
        // The lowest value that is accepted. The empty error text tells the test to expect no
        // error, and the field name is then not compared.
        QTest::newRow("placing 1") << 0 << "1" << "" << "";
        QTest::newRow("time placing -5") << 1 << "-5" << "EditTidplac"
                                         << "Placering oplacerad häst (Beroende = Tid) måste vara 1 eller mer, inte -5";
        QTest::newRow("winner 0") << 3 << "0" << "EditPlacvinnare" << "Placeringsvärde vinnare måste vara 1 eller mer, inte 0";
    }
    void placingBelowOne()
    {
        QFETCH(int, falt);
        QFETCH(QString, text);
        QFETCH(QString, fel);
        Beroende b = fylld();
        QString *falten[] = {&b.plac, &b.tidplac, &b.tidstillagg, &b.placvinnare, &b.bestatidantal};
        *falten[falt] = text;
        const std::optional<Fel> f = kontrollera(b);
        // Checks both directions: an error where none is expected fails just as a missing one
        // does.
        QCOMPARE(bool(f), !fel.isEmpty());
        if (f) {
            QTEST(f->falt, "namn");
            QCOMPARE(f->text, fel);
        }
    }

    void savesTheVariableSettings()
    {
        // With the table empty, the save has to leave a row with id 1 behind, not merely update
        // one.
        db().exec("DELETE FROM installning");
        // A row in the machine time log, there to show whether the save empties it.
        db().exec("INSERT INTO mtidchg (id) VALUES (1)");
        Beroende b = fylld();
        b.tid = true;
        b.maskintid = true;
        b.mtidant.clear(); // left empty: five times
        b.utvardering = true;
        // The log is emptied when machine times go from off to on, so the field has to start at 0.
        m_dm->mtidfil = 0;
        QVERIFY(!kontrollera(b));
        // The last argument is the settings as they stood before the edit; the save compares the
        // form with it to see what the user changed.
        sparaBeroende(*m_dm, b, lasBeroende(*m_dm));
        // Traced from the form: tid ticked gives beroende 2, "1,5" becomes 15 tenths, maskintid
        // and utvardering together give mtidtyp 2, the empty mtidant becomes 5, and "0,6" is
        // stored as 0.6.
        QCOMPARE(rad("SELECT beroende, plac, tidplac, tid, placvinnare, bestatidantal, ekvgrp, mtidtyp, mtidant, mtidmaxfors, "
                     "overlagsen FROM installning WHERE id = 1"),
                 QStringLiteral("2|12|10|15|1|6|3|2|5|20|0.6"));
        // The save fills the default into the caller's form as well, so the form and the table
        // agree afterwards.
        QCOMPARE(b.mtidant, QStringLiteral("5"));
        QCOMPARE(m_dm->tidstillagg, 15);
        QCOMPARE(m_dm->beroende, 2);
        QCOMPARE(m_dm->mtidfil, qint16(1));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtidchg").toInt(), 0);
        // Ticked again in the same run: the log is kept.
        db().exec("INSERT INTO mtidchg (id) VALUES (2)");
        // Copied after the first save, so it includes the filled-in 5 and differs from the next
        // form in the time addition alone.
        const Beroende sparad = b;
        b.tidstillagg = QStringLiteral("1,25");
        sparaBeroende(*m_dm, b, sparad);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtidchg").toInt(), 1);
        // 1,25 is stored as 12 tenths, which is why the form reads "1,2" when loaded again. The
        // second decimal is lost in the save.
        QCOMPARE(db().scalar("SELECT tid FROM installning WHERE id = 1").toInt(), 12);
        const Beroende las = lasBeroende(*m_dm);
        QCOMPARE(las.tidstillagg, QStringLiteral("1,2"));
        QVERIFY(las.tid);
        QVERIFY(las.maskintid);
    }

    // Another program copy activates an equation group and switches the
    // dependent variable while the dialog stands open; the user changes the
    // placing of an unplaced horse only. What the other copy set stays.
    void settingsChangedMeanwhileStay()
    {
        // Three states are kept apart: visad is what the dialog showed, ny is what the user made
        // of it, and the table is what the other copy has written since.
        db().exec("DELETE FROM installning");
        Beroende b = fylld();
        sparaBeroende(*m_dm, b, lasBeroende(*m_dm));
        const Beroende visad = lasBeroende(*m_dm);
        QCOMPARE(visad.ekvgrp, QStringLiteral("3"));
        // Plain SQL goes past the data module, whose fields therefore keep the values from the
        // save above.
        db().exec("UPDATE installning SET ekvgrp = 7, beroende = 2, overlagsen = NULL WHERE id = 1");
        Beroende ny = visad;
        ny.plac = QStringLiteral("11");
        sparaBeroende(*m_dm, ny, visad);
        // plac differs between ny and visad and is written as 11. beroende, ekvgrp and overlagsen
        // are equal in the two, so the save leaves the other copy's 2, 7 and NULL alone, although
        // ny still carries the older values.
        QCOMPARE(rad("SELECT beroende, plac, ekvgrp, COALESCE(overlagsen, 'null') FROM installning WHERE id = 1"),
                 QStringLiteral("2|11|7|null"));
        QCOMPARE(m_dm->oplacerad, 11);
        // The data module keeps its own 3 while the table says 7: the save does not bring the
        // other copy's value into the running program.
        QCOMPARE(m_dm->ekvgrp, 3);
    }

    // A write that fails leaves the data module's fields as they were.
    void failedWriteChangesNoField()
    {
        Beroende b = fylld();
        // Has to differ from what is stored; an unchanged form might give the save nothing to
        // write, and the trigger would not be reached.
        b.tidstillagg = QStringLiteral("9,9");
        const int fore = m_dm->tidstillagg;
        // SQLSTATE 45000 is the general user-defined error, so the server turns down each UPDATE
        // of the table. An INSERT would get through, so the row must already exist.
        db().execDirect("CREATE TRIGGER installning_stopp BEFORE UPDATE ON installning FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'");
        QVERIFY_THROWS_EXCEPTION(DbError, sparaBeroende(*m_dm, b, lasBeroende(*m_dm)));
        // Removed before the compare, because a failing QCOMPARE returns at once and the tests
        // that follow also update this table.
        db().execDirect("DROP TRIGGER installning_stopp");
        QCOMPARE(m_dm->tidstillagg, fore);
    }

    void maskBoxes_data()
    {
        // One letter for each box, in the order start, distance, division, track. X is ticked and
        // Z is not.
        QTest::addColumn<QString>("modell");
        QTest::addColumn<QString>("rutor");
        QTest::newRow("all") << "XXXX" << "1111";
        QTest::newRow("none") << "ZZZZ" << "0000";
        QTest::newRow("start only") << "XZZZ" << "1000";
        QTest::newRow("distance and track") << "ZXZX" << "0101";
        QTest::newRow("division") << "ZZXZ" << "0010";
        // Letters missing at the end do not all count alike: the third box comes out unticked but
        // the fourth ticked.
        QTest::newRow("short mask ticks track") << "XZ" << "1001";
    }
    void maskBoxes()
    {
        QFETCH(QString, modell);
        QFETCH(QString, rutor);
        const std::array<bool, 4> r = urvalRutor(modell);
        QString s;
        for (bool b : r)
            s += b ? u'1' : u'0';
        QCOMPARE(s, rutor);
        // The way back is compared for full masks alone. urvalMask writes four letters, so "XZ"
        // could not come back as it was.
        if (modell.size() == 4)
            QCOMPARE(urvalMask(r), modell);
    }

    void savesTheMaskAndTheLeftOutClasses()
    {
        // Boxes one and three ticked give XZXZ. The classes are typed in lower case and must be
        // stored in upper case, in the table and in the data module's field.
        sparaUrval(*m_dm, urvalMask({true, false, true, false}), QStringLiteral("ab"));
        QCOMPARE(rad("SELECT modell FROM parm WHERE id = 1"), QStringLiteral("XZXZ"));
        QCOMPARE(rad("SELECT bortdivision FROM installning WHERE id = 1"), QStringLiteral("AB"));
        QCOMPARE(m_dm->bortdivision, QStringLiteral("AB"));
        // The mask must also be seen through the data module's own dataset, not just in the table.
        m_dm->dsparm->first();
        QCOMPARE(m_dm->dsparm->asString(QStringLiteral("modell")), QStringLiteral("XZXZ"));
    }

    void bandBoundsMustBeNumbers_data()
    {
        QTest::addColumn<QString>("falt");
        QTest::addColumn<QString>("varde");
        QTest::newRow("A to letters") << "EditATill" << "3,x";
        // The upper bounds of A and B may not be left empty, unlike the lower bound of C, which
        // savesColoursAndBands clears and still gets accepted.
        QTest::newRow("A to empty") << "EditATill" << "";
        QTest::newRow("B from letters") << "EditBFran" << "b";
        QTest::newRow("B to empty") << "EditBTill" << "";
        QTest::newRow("C from letters") << "EditCFran" << "4a";
        QTest::newRow("D from letters") << "EditDFran" << "?";
    }
    void bandBoundsMustBeNumbers()
    {
        QFETCH(QString, falt);
        QFETCH(QString, varde);
        Farger f;
        f.aTill = QStringLiteral("3");
        f.bFran = QStringLiteral("3");
        f.bTill = QStringLiteral("5,5");
        f.cFran = QStringLiteral("5,5");
        f.cTill = QStringLiteral("8");
        f.dFran = QStringLiteral("8");
        // Shows that the form is accepted before one bound is spoiled, so the error below must
        // come from that bound.
        QVERIFY(!kontrollera(f));
        QString *kant[] = {&f.aTill, &f.bFran, &f.bTill, &f.cFran, &f.cTill, &f.dFran};
        // Runs parallel to kant: the position of a name is the position of its bound. A data row
        // must use one of these names, since indexOf gives -1 for others and that would index
        // outside the array.
        const QStringList namn{"EditATill", "EditBFran", "EditBTill", "EditCFran", "EditCTill", "EditDFran"};
        *kant[namn.indexOf(falt)] = varde;
        const std::optional<Fel> fel = kontrollera(f);
        QVERIFY(fel);
        QCOMPARE(fel->falt, falt);
    }

    void savesColoursAndBands()
    {
        db().exec("DELETE FROM color");
        Farger f;
        // Red, green and blue come from separate number ranges, so swapped channels or rows show
        // up in the compare.
        for (int i = 0; i < 7; ++i)
            f.farg[i] = {i, 10 + i, 20 + i};
        f.aTill = QStringLiteral("3");
        f.bFran = QStringLiteral("3");
        f.bTill = QStringLiteral("5,5");
        f.cFran = QString(); // cleared: C covers nothing of its own
        f.cTill = QStringLiteral("8");
        f.dFran = QStringLiteral("8");
        QVERIFY(!kontrollera(f));
        sparaFarger(*m_dm, f);
        QStringList rader;
        QSqlQuery q = db().exec("SELECT id, r, g, b, lb, ub FROM color ORDER BY id");
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < 6; ++i)
                v << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            rader << v.join(u' ');
        }
        // Rows 1 to 4 are the bands A to D, and the others have no bounds. A starts at 0 and D
        // ends at 99 without being typed. With its lower bound cleared, C is stored as 0 to 99 and
        // the typed 8 is not used.
        QCOMPARE(rader, (QStringList{"0 0 10 20 - -", "1 1 11 21 0 3", "2 2 12 22 3 5.5", "3 3 13 23 0 99", "4 4 14 24 8 99",
                                     "5 5 15 25 - -", "6 6 16 26 - -"}));
        const Farger las = lasFarger(*m_dm);
        QCOMPARE(las.aTill, QStringLiteral("3"));
        QCOMPARE(las.bTill, QStringLiteral("5,5"));
        // C's row holds 0 as its lower bound, yet the form gets an empty edit back, just as the
        // user left it.
        QCOMPARE(las.cFran, QString());
        QCOMPARE(las.dFran, QStringLiteral("8"));
    }

    void startDays()
    {
        // No stored value reads as 365 days.
        db().exec("UPDATE installning SET startdgr = NULL WHERE id = 1");
        QCOMPARE(lasStartdagar(*m_dm), QStringLiteral("365"));
        // The second character is the letter o, not a zero. The check returns something true when
        // the text is wrong.
        QVERIFY(kontrolleraStartdagar(QStringLiteral("3o")));
        QVERIFY(!kontrolleraStartdagar(QStringLiteral("30")));
        sparaStartdagar(*m_dm, QStringLiteral("30"));
        QCOMPARE(lasStartdagar(*m_dm), QStringLiteral("30"));
        QCOMPARE(m_dm->startdgr, 30);
    }

    // ---- an extra bet type on a race day ----

    void extraBetTypeIsCheckedFirst_data()
    {
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("lopp");
        QTest::addColumn<QString>("fel");
        QTest::newRow("no race") << "S" << "V5" << "" << "Loppnr för Avd 1 måste anges!";
        QTest::newRow("no type") << "S" << "" << "3" << "Välj typ av spel!";
        QTest::newRow("no track") << "" << "V5" << "3" << "Bana måste anges!";
        QTest::newRow("letters in race") << "S" << "V5" << "3b" << "Loppnr för Avd 1 måste vara ett heltal!";
        // The only race day is for track S, so J finds none on that date.
        QTest::newRow("no race day") << "J" << "V5" << "3" << "Tävlingar för detta datum saknas med bankod J";
        QTest::newRow("day has the type") << "S" << "V75" << "3" << "Enbart V4 och V5";
    }
    void extraBetTypeIsCheckedFirst()
    {
        QFETCH(QString, bana);
        QFETCH(QString, typ);
        QFETCH(QString, lopp);
        QFETCH(QString, fel);
        db().exec("DELETE FROM tvldag");
        db().exec("DELETE FROM tvl");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (7, '2026-12-19', 'S', 'V75')");
        // A digest of both tables before the call. It must be the same afterwards: a refused
        // request leaves no half-made race day or marked race behind.
        const QString fore = tableDigest(db(), {"tvldag", "tvl"});
        const ExtraSpelform::Resultat r = ExtraSpelform::spara(*m_dm, QDate(2026, 12, 19), bana, typ, lopp);
        // The expected text may be a part of the whole message. An empty one would match anything,
        // so each data row needs a text.
        QVERIFY2(r.fel.contains(fel), qPrintable(r.fel));
        QCOMPARE(tableDigest(db(), {"tvldag", "tvl"}), fore);
    }

    void extraBetTypeMarksItsLegs()
    {
        db().exec("DELETE FROM tvldag");
        db().exec("DELETE FROM tvl");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (7, '2026-12-19', 'S', 'V75')");
        // Six races with ids 101 to 106. V75 starts in race 2, so race 2 is its leg 1 and race 6
        // its leg 5, while race 1 has 0 and is outside the bet.
        for (int lopp = 1; lopp <= 6; ++lopp)
            db().exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (?, '2026-12-19', 'S', ?, ?)",
                      {100 + lopp, lopp, lopp >= 2 ? lopp - 1 : 0});
        // The track is given in lower case and must still find the day stored under S; the new
        // race day is written with the capital letter.
        const ExtraSpelform::Resultat r = ExtraSpelform::spara(*m_dm, QDate(2026, 12, 19), QStringLiteral("s"),
                                                               QStringLiteral("V5"), QStringLiteral("3"));
        QCOMPARE(r.fel, QString());
        // The new race day gets the id after the existing 7.
        QCOMPARE(r.tvldagid, 8);
        // Leg 5 would be race 7, which the day does not have.
        QCOMPARE(r.avdelningar, 4);
        QCOMPARE(rad("SELECT datum, bana, typ FROM tvldag WHERE id = 8"), QStringLiteral("2026-12-19|S|V5"));
        QStringList legs;
        QSqlQuery q = db().exec("SELECT lopp, v5, v75 FROM tvl ORDER BY lopp");
        while (q.next())
            legs << QStringLiteral("%1:%2/%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        // Each entry is race:V5 leg/V75 leg. V5 starts in race 3, so races 3 to 6 become legs 1 to
        // 4. The V75 legs must stay as they were inserted.
        QCOMPARE(legs, (QStringList{"1:0/0", "2:0/1", "3:1/2", "4:2/3", "5:3/4", "6:4/5"}));
        // The same again: the day already has a V5.
        QVERIFY(ExtraSpelform::spara(*m_dm, QDate(2026, 12, 19), QStringLiteral("S"), QStringLiteral("V5"), QStringLiteral("3"))
                    .fel.contains(QStringLiteral("har redan spelformen V5")));
    }

    // ---- the database list and switch ----

    void listLeavesOutTheServersOwnDatabases()
    {
        const QStringList namn = DatabaseList::programDatabases(db());
        // The server's names are checked one by one, so that a failure tells which of them got
        // into the list.
        for (const char *egen : {"mysql", "information_schema", "performance_schema", "sys", "test"})
            QVERIFY2(!namn.contains(QLatin1String(egen)), egen);
        QVERIFY(namn.contains(m_t->databaseName()));
        QVERIFY(namn.contains(m_annan->databaseName()));
    }

    void ownListIsWrittenWhole()
    {
        // Nothing has been written to the folder yet, and a missing list reads as an empty one.
        // This must therefore stay ahead of the write below.
        QCOMPARE(DatabaseList::readOwnList(m_dir.path()), QStringList());
        // The write returns an error text, empty when it went well. The blank name is dropped on
        // the way, so two of the three come back.
        QCOMPARE(DatabaseList::writeOwnList(m_dir.path(), {QStringLiteral("plv"), QStringLiteral(" "), QStringLiteral("plv2")}), QString());
        QCOMPARE(DatabaseList::readOwnList(m_dir.path()), (QStringList{"plv", "plv2"}));
    }

    void switchRefusesWhatTheServerDoesNotHave_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QString>("fel");
        QTest::newRow("missing") << "finns_inte_alls" << "finns inte på databasservern";
        QTest::newRow("server's own") << "mysql" << "databasserverns egna";
        QTest::newRow("comma") << "plv,hemligt" << "kan inte användas";
        QTest::newRow("empty") << "" << "Ingen databas";
    }
    void switchRefusesWhatTheServerDoesNotHave()
    {
        QFETCH(QString, namn);
        QFETCH(QString, fel);
        // Taken from the data module rather than written out, as each refusal must leave the
        // program on this database and say so in its message.
        const QString fore = m_dm->aktivdb;
        const QString text = DatabaseList::switchTo(*m_dm, namn);
        QVERIFY2(text.contains(fel), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("kvar på databasen ") + fore));
        QCOMPARE(m_dm->aktivdb, fore);
        QVERIFY(m_dm->connected());
        // plvdb.txt names the database in use; a refused switch must not have put the new name
        // there.
        QFile f(m_dir.filePath(QStringLiteral("plvdb.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().trimmed(), fore.toUtf8());
    }

    // The switch reconnects and the settings come from the other database.
    void switchReconnectsAndReloadsTheSettings()
    {
        m_annan->db().exec("DELETE FROM installning");
        // 33 and Q differ from what the earlier tests saved in the first database, so finding them
        // in the data module shows that the settings were read again after the switch.
        m_annan->db().exec("INSERT INTO installning (id, beroende, tid, bortdivision) VALUES (1, 2, 33, 'Q')");
        QCOMPARE(DatabaseList::switchTo(*m_dm, m_annan->databaseName()), QString());
        QCOMPARE(m_dm->aktivdb, m_annan->databaseName());
        QVERIFY(m_dm->connected());
        QVERIFY(m_dm->progloaded);
        QCOMPARE(m_dm->beroende, 2);
        QCOMPARE(m_dm->tidstillagg, 33);
        QCOMPARE(m_dm->bortdivision, QStringLiteral("Q"));
        QCOMPARE(m_dm->db().currentSchema(), m_annan->databaseName());
        // And back, to the same database again: it reconnects all the same.
        QCOMPARE(DatabaseList::switchTo(*m_dm, m_t->databaseName()), QString());
        // Leaves the data module on the first database, where the test class started.
        QCOMPARE(DatabaseList::switchTo(*m_dm, m_t->databaseName()), QString());
        QCOMPARE(m_dm->aktivdb, m_t->databaseName());
        QCOMPARE(m_dm->db().currentSchema(), m_t->databaseName());
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included because a class
// with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestSettingsEdits)
#include "tst_settingsedits.moc"
