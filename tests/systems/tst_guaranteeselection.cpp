/*
 * Checks how templates are selected by their guarantee lines, mostly on plain string lists and
 * finally through the database. kriterier() turns the short strings of the test data into the
 * dialog's fields. These go to kontrollera(), which reports the first wrong field and may clear
 * others, to garantiurval(), which passes or refuses one template, and to rubriker(), which makes
 * the headings. Only systemurvalFyllerRedurv() needs a database, and it opens and closes its own.
 */
#include "DbError.h"
#include "GuaranteeSelection.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

using namespace GuaranteeSelection;

namespace {
// "A=0-2;C=1-3;g=5;chans;red": the dialog's fields.
Kriterier kriterier(const QString &s)
{
    // The two limits of a letter are divided by '|' and kept as text: "C=1|3" gives fran[1] = "1"
    // and till[1] = "3". Nothing is trimmed or converted, so entries such as "00" or " 0" reach
    // the tested code as typed.
    Kriterier k;
    // Switched off first, so that only "red" in the string turns it on.
    k.reducerade = false;
    // The position in this string is the field index: A is 0, C 1, D 2, E 3 and F 4. B has no
    // field, although the guarantee lines mention it.
    const QString bokst = QStringLiteral("ACDEF");
    for (const QString &del : s.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (del == u"chans")
            k.chanssystem = true;
        else if (del == u"red")
            k.reducerade = true;
        else if (del.startsWith(u"g="))
            k.garderade = del.mid(2).toInt();
        else {
            // The test strings may use only the letters of bokst, as the position found is used
            // directly as an index.
            const int g = int(bokst.indexOf(del.at(0)));
            const QStringList ft = del.mid(2).split(QLatin1Char('|'));
            k.fran[g] = ft.at(0);
            // value() gives an empty string when the part after '|' is missing, whereas at(0)
            // always exists because split() returns at least one part.
            k.till[g] = ft.value(1);
        }
    }
    return k;
}

// The lines are matched as text, so their leading blank and the blanks around the hyphen belong to
// the test data.
const QStringList Genererad{" Alla rätt om", " A = 0 - 3", " B = 0 - 3", " C = 0 - 0"};
const QStringList Fullt{
    " Alla rätt om", " A = 1 - 7", " B = 0 - 3", " C = 1 - 7", " D = 1 - 7", " E = 1 - 7", " F = 1 - 7"};
const QStringList Chans{"Chanssystem 100 %", " Alla rätt om", " A = 0 - 2", " B = 1 - 3"};
} // namespace

// The selection of templates by their guarantee text.
class TestGuaranteeSelection : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Empty until the last test creates it; it uses the connection of m_t and must go before it.
    std::unique_ptr<Tdm> m_dm;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    // Turns each row into one string with '|' between the fields, so a whole result can be
    // compared at once. NULL is spelled out to keep it apart from an empty text.
    QStringList rader(const QString &sql) const
    {
        QStringList ut;
        QSqlQuery q = db().exec(sql);
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < q.record().count(); ++i)
                f << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
            ut << f.join(QLatin1Char('|'));
        }
        return ut;
    }

private Q_SLOTS:
    // The substring cases: lines, guarded legs and criteria -> passes.
    void garantiurval_data()
    {
        QTest::addColumn<QStringList>("garanti");
        QTest::addColumn<int>("garderade");
        QTest::addColumn<QString>("kriterier");
        QTest::addColumn<bool>("valjs");
        const QStringList a02{" Alla rätt om", " A = 0 - 2", " B = 1 - 3"};
        QTest::newRow("A 0-2 hittas") << a02 << 3 << "A=0|2;chans;red" << true;
        QTest::newRow("A 1-2 hittar inte 0-3") << Genererad << 3 << "A=1|2;chans;red" << false;
        QTest::newRow("A 0-3 hittas") << Genererad << 3 << "A=0|3;chans;red" << true;
        // Refused although the template has the line " C = 0 - 0", while the next row shows that 0
        // - 0 is accepted for A.
        QTest::newRow("C 0-0 väljer inget") << Genererad << 3 << "A=0|3;C=0|0;chans;red" << false;
        QTest::newRow("A 0-0 hittas") << QStringList{" A = 0 - 0"} << 3 << "A=0|0;chans;red" << true;
        QTest::newRow("F 1-7") << Fullt << 7 << "A=1|7;F=1|7;chans;red" << true;
        QTest::newRow("C D E F 1-7") << Fullt << 7 << "A=1|7;C=1|7;D=1|7;E=1|7;F=1|7;red" << true;
        // E has no upper limit, so the half pair is left out; otherwise the missing E line would
        // refuse the template.
        QTest::newRow("E utan till utelämnas") << Genererad << 3 << "A=0|3;E=1|;red" << true;
        QTest::newRow("inledande nolla") << Genererad << 3 << "A=00|3;red" << false;
        QTest::newRow("decimalkomma") << Genererad << 3 << "A=0,0|3;red" << false;
        QTest::newRow("blank före") << Genererad << 3 << "A= 0|3;red" << false;
        // The template holds exactly this line and is still refused, because the lower limit is
        // above the upper. The next row does the same with 8, which is beyond the range.
        QTest::newRow("från över till") << QStringList{" A = 3 - 0"} << 3 << "A=3|0;red" << false;
        QTest::newRow("åtta") << QStringList{" A = 0 - 8"} << 3 << "A=0|8;red" << false;
        QTest::newRow("bara chans: chans") << Chans << 3 << "A=0|2;chans" << true;
        // With only chance systems wanted, a template without a "Chanssystem" line fails even
        // though its A line fits. The row after it is the reverse case.
        QTest::newRow("bara chans: annat") << a02 << 3 << "A=0|2;chans" << false;
        QTest::newRow("bara reducerade: chans") << Chans << 3 << "A=0|2;red" << false;
        QTest::newRow("garderade 5, mall 3") << a02 << 3 << "A=0|2;g=5;chans;red" << false;
        QTest::newRow("garderade 5, mall 5") << a02 << 5 << "A=0|2;g=5;chans;red" << true;
        // The D line fits but can't make up for C, where 0 - 1 is asked for and the template has 1
        // - 7.
        QTest::newRow("C fel, D ses inte") << Fullt << 7 << "A=1|7;C=0|1;D=1|7;red" << false;
    }
    void garantiurval()
    {
        QFETCH(QStringList, garanti);
        QFETCH(int, garderade);
        QFETCH(QString, kriterier);
        QFETCH(bool, valjs);
        // The local QString hides the function of the same name, hence the leading "::".
        QCOMPARE(GuaranteeSelection::garantiurval(garanti, garderade, ::kriterier(kriterier)), valjs);
    }

    void kontroll_data()
    {
        QTest::addColumn<QString>("kriterier");
        QTest::addColumn<QString>("fel");
        // Two numbers per letter, the lower limit first: index * 2, plus 1 for the upper limit. F
        // has index 4, so its lower limit is field 8. A value of -1 means that no field is wrong.
        QTest::addColumn<int>("falt");
        QTest::newRow("A från tom") << "A=|2;red"
                                    << "En siffra måste anges" << 0;
        QTest::newRow("A till bokstav") << "A=1|x;red"
                                        << "En siffra måste anges" << 1;
        QTest::newRow("C till utan från") << "A=1|2;C=|2;red"
                                          << "Garanti för C saknas" << 2;
        QTest::newRow("C från utan till") << "A=1|2;C=1|;red"
                                          << "Garanti för C saknas" << 3;
        QTest::newRow("D till utan från") << "A=1|2;C=1|2;D=|1;red"
                                          << "Garanti för D saknas" << 4;
        QTest::newRow("D bokstav") << "A=1|2;C=1|2;D=x|1;red"
                                   << "En siffra måste anges" << 4;
        QTest::newRow("F bokstav") << "A=1|2;C=1|2;D=1|1;F=x|1;red"
                                   << "En siffra måste anges" << 8;
        // Neither kind of system is chosen, so the fault is placed on a checkbox instead of a
        // limit.
        QTest::newRow("ingen ruta") << "A=1|2"
                                    << "Minst en checkbox måste bäljas" << Reducerade;
        QTest::newRow("godkänd") << "A=1|2;C=0|1;red"
                                 << "" << -1;
    }
    void kontroll()
    {
        QFETCH(QString, kriterier);
        QFETCH(QString, fel);
        QFETCH(int, falt);
        // Needs a named variable, since kontrollera() can change the criteria it's given.
        Kriterier k = ::kriterier(kriterier);
        const Kontroll c = kontrollera(k);
        QCOMPARE(c.fel, fel);
        QCOMPARE(c.falt, falt);
    }

    // D given while C is empty: C to, D, E and F are cleared and only A is tested.
    void dUtanCRensas()
    {
        // This is not reported as an error. If D = 1 - 1 were kept, Genererad would be refused
        // below, as it has no D line.
        Kriterier k = ::kriterier("A=0|3;D=1|1;E=1|2;F=0|1;red");
        QCOMPARE(kontrollera(k).fel, QString());
        for (int g = 1; g < 5; ++g) {
            QCOMPARE(k.fran[g], QString());
            QCOMPARE(k.till[g], QString());
        }
        QVERIFY(GuaranteeSelection::garantiurval(Genererad, 3, k));
        const auto r = rubriker(k);
        QCOMPARE(r[0], QStringLiteral("A = 0 - 3"));
        QCOMPARE(r[3], QString());
    }

    // The result has five fixed places for A, C, D, E and F. kontrollera() isn't called first, so
    // it's rubriker() itself that leaves the half pair for E empty.
    void rubrikerUtanHalvaPar()
    {
        const auto r = rubriker(::kriterier("A=0|3;C=1|2;E=1|;red"));
        QCOMPARE(QStringList(r.begin(), r.end()), (QStringList{"A = 0 - 3", "C = 1 - 2", "", "", ""}));
    }

    // The percentage comes back as text without its sign, and the line may stand in another place
    // than the first. Without such a line the result is empty.
    void chansProcent()
    {
        QCOMPARE(chans(Chans), QStringLiteral("100"));
        QCOMPARE(chans(QStringList{" Alla rätt om", "Chanssystem 35 %"}), QStringLiteral("35"));
        QCOMPARE(chans(Genererad), QString());
    }

    // The run: redurv holds exactly the passing templates, with the chance
    // percentage of a chance system, and the earlier selection is gone.
    void systemurvalFyllerRedurv()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("garantiurval"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
        QVERIFY(m_dm);
        // An earlier selection that must be gone after the first run.
        exec("INSERT INTO redurv (nr, typ) VALUES (99, 'gammal')");
        exec("INSERT INTO redu (nr, typ, garderade, antkup) VALUES (1, 'AB', 3, 2), (2, 'AB', 3, 3), "
             "(3, 'AB', 5, 4), (4, 'X', 3, 1)");
        // Counts on across the calls below, so ids stay unique in garanti, while rad starts again
        // from 1 for each template.
        int id = 0;
        auto garanti = [&](int nr, const QStringList &rader) {
            for (int r = 0; r < rader.size(); ++r)
                exec("INSERT INTO garanti (id, systemnr, rad, beskr) VALUES (?, ?, ?, ?)", {++id, nr, r + 1, rader[r]});
        };
        garanti(1, {" Alla rätt om", " A = 0 - 2", " B = 1 - 3"});
        garanti(2, Chans);
        garanti(3, {" Alla rätt om", " A = 0 - 2"});
        garanti(4, {" A = 0 - 3"});

        // Template 3 falls on its 5 guarded legs and template 4 on A = 0 - 3, which leaves 1 and
        // 2. Only 2 is a chance system and gets its 100.
        const QList<Rad> valda = systemurval(*m_dm, ::kriterier("A=0|2;g=3;chans;red"));
        QCOMPARE(valda.size(), 2);
        QCOMPARE(rader("SELECT nr, typ, garderade, antkup, chans FROM redurv ORDER BY nr"),
            (QStringList{"1|AB|3|2|NULL", "2|AB|3|3|100"}));
        // Without a number of guarded legs template 3 comes back, and without "chans" template 2
        // drops out. The result 1 and 3 also shows that the previous run's rows were replaced.
        systemurval(*m_dm, ::kriterier("A=0|2;red"));
        QCOMPARE(rader("SELECT nr FROM redurv ORDER BY nr"), (QStringList{"1", "3"}));
        // The data module is released before the connection it uses. If a check above fails, the
        // members' reverse order of destruction does the same.
        m_dm.reset();
        m_t.reset();
    }
};

// No widgets are used here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestGuaranteeSelection)
#include "tst_guaranteeselection.moc"
