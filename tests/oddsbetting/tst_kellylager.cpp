#include "Clock.h"
#include "DdLagrad.h"
#include "KellyLager.h"
#include "LostAnswerLine.h"
#include "Tdm.h"
#include "TestDb.h"
#include "VpBetFile.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
QString goldenDir() { return qEnvironmentVariable("PEL_SOURCE_DIR") + QStringLiteral("/tests/oddsbetting/data/"); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<kan inte läsas: ") + path.toUtf8() + '>';
    return f.readAll();
}

// "couponid raceno spar-marks stake" per VPCoupon, and the issuer's version.
QStringList parseVp(const QByteArray &xml, QString *version = nullptr)
{
    QStringList out;
    QXmlStreamReader x(xml);
    while (x.readNextStartElement()) {
        if (x.name() == u"issuer") {
            if (version)
                *version = x.attributes().value(QStringLiteral("version")).toString();
            continue;
        }
        if (x.name() == u"betcoupons")
            continue;
        const auto a = x.attributes();
        QStringList v{x.name().toString()};
        for (const char *n : {"couponid", "raceno", "marks", "stake", "trackcode", "date", "winbet", "showbet"})
            v << a.value(QLatin1String(n)).toString();
        out << v.join(QLatin1Char(' '));
        x.skipCurrentElement();
    }
    if (x.hasError())
        out << QStringLiteral("FEL: ") + x.errorString();
    return out;
}
} // namespace

class TestKellyLager : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::vector<std::unique_ptr<Tdm>> m_lineDms;
    FixedClock m_clock{QDateTime(QDate(2024, 5, 4), QTime(14, 5, 9))};

    const Db &db() const { return m_t->db(); }
    void exec(const char *sql) { db().exec(QString::fromUtf8(sql)); }
    double bankInTable() const { return db().scalar(QStringLiteral("SELECT bank FROM installning WHERE id = 1")).toDouble(); }
    void setBank(double b)
    {
        db().exec(QStringLiteral("UPDATE installning SET bank = ? WHERE id = 1"), {b});
        m_dm->bank = b;
    }

    Kelly::Rad rad(int lopp, int spar, double kr)
    {
        Kelly::Rad r;
        r.bana = QStringLiteral("S");
        r.typ = QStringLiteral("V75");
        r.lopp = lopp;
        r.spar = spar;
        r.horse = QStringLiteral("Häst %1").arg(spar);
        r.plvodds = 40;
        r.odds = 50;
        r.atg_p = 0.2;
        r.kr = kr;
        r.stake = kr / 100;
        r.kellycalc = -kr;
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("kellylager"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_lineDms.clear();
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }

    // Race 4 at Solvalla: post 3 wins at final odds 45, post 7 is second.
    void init()
    {
        for (const char *t : {"kelly", "tvldag", "tvl", "prog", "horse", "ddoddshuv", "ddodds"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)).toUtf8().constData());
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-05-04', 'S', 'V75'), (2, '2024-05-04', 'Å', 'V5')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (4, '2024-05-04', 'S', 4, 1), (6, '2024-05-04', 'S', 6, 3)");
        exec("INSERT INTO horse (id, namn) VALUES (1, 'Åsa'), (2, 'Bellman')");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, v25, rank, v65) VALUES "
             "(43, 4, 1, 3, '1', 45, 1, 40), (47, 4, 2, 7, '2', 80, 2, 60), (61, 6, 1, 1, NULL, 0, 1, 30)");
        setBank(10000);
    }

    // Saving takes the stake (rounded, halves to even) off the bank once.
    void saveDebitsOnce()
    {
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 3, 312.5), QStringLiteral("2024-05-04")), KellyLager::Sparat::Ja);
        QCOMPARE(m_dm->bank, 9688.0);
        QCOMPARE(bankInTable(), 9688.0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT kr FROM kelly")).toDouble(), 312.0);
        // The second press finds the key: nothing saved, nothing debited.
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 3, 312.5), QStringLiteral("2024-05-04")), KellyLager::Sparat::RedanSpelad);
        QCOMPARE(bankInTable(), 9688.0);
        QVERIFY(KellyLager::finns(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"), 4, 3));
        // Saved without kellycalc by the combined-odds window.
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 7, 0), QStringLiteral("2024-05-04"), false), KellyLager::Sparat::Ja);
        QCOMPARE(bankInTable(), 9688.0);
        QVERIFY(db().scalar(QStringLiteral("SELECT kellycalc FROM kelly WHERE spar = 7")).isNull());
    }

    // A bet whose commit's answer is lost: the server is asked. Stored, it is
    // saved and debited once; not stored, the save fails and a second press
    // saves it; while the server cannot be asked the user is told so, and the
    // second press finds what the server holds.
    void lostCommitAnswerOfABet_data() { LostAnswerLine::addCommitCuts(); }
    void lostCommitAnswerOfABet()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("kelly_line_%1_%2").arg(cut).arg(away), m_lineDms);
        dm->bank = 10000;
        const bool stored = cut == QLatin1String("after");
        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        QString fel;
        KellyLager::Sparat s{};
        try {
            s = KellyLager::spara(*dm, rad(4, 3, 313), QStringLiteral("2024-05-04"), true, 10000.0);
        } catch (const DbError &e) {
            fel = e.text();
        }
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM kelly")).toInt(), stored ? 1 : 0);
        QCOMPARE(bankInTable(), stored ? 9687.0 : 10000.0);
        if (stored && !away) {
            QVERIFY2(fel.isEmpty(), qPrintable(fel));
            QCOMPARE(s, KellyLager::Sparat::Ja);
            QCOMPARE(dm->bank, 9687.0);
            return;
        }
        QVERIFY(!fel.isEmpty());
        if (away) {
            QVERIFY2(fel.contains(QStringLiteral("går inte att avgöra om de sparades")), qPrintable(fel));
            QVERIFY(line.arm(QStringLiteral("accept")));
        }
        // The second press: the stored bet is found, the one not stored saved; one debit in all.
        QCOMPARE(KellyLager::spara(*dm, rad(4, 3, 313), QStringLiteral("2024-05-04"), true, stored ? 9687.0 : 10000.0),
                 stored ? KellyLager::Sparat::RedanSpelad : KellyLager::Sparat::Ja);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM kelly")).toInt(), 1);
        QCOMPARE(bankInTable(), 9687.0);
        QCOMPARE(dm->bank, 9687.0);
    }

    // A stake is taken off the bank it was sized on and no other: a stored
    // bank that differs (by more than part of an öre) saves nothing.
    void saveChargesOnlyTheBankItWasSizedOn()
    {
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 3, 313), QStringLiteral("2024-05-04"), true, 12000.0),
                 KellyLager::Sparat::AnnanBank);
        QCOMPARE(bankInTable(), 10000.0);
        QCOMPARE(m_dm->bank, 10000.0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM kelly")).toInt(), 0);
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 3, 313), QStringLiteral("2024-05-04"), true, 10000.004),
                 KellyLager::Sparat::Ja);
        QCOMPARE(bankInTable(), 9687.0);
        // The stored bank changed elsewhere shows in the data module after a refusal.
        exec("UPDATE installning SET bank = 500 WHERE id = 1");
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 7, 100), QStringLiteral("2024-05-04"), true, 9687.0),
                 KellyLager::Sparat::AnnanBank);
        QCOMPARE(m_dm->bank, 500.0);
        QCOMPARE(bankInTable(), 500.0);
        // An already saved bet is that, whatever the bank.
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 3, 313), QStringLiteral("2024-05-04"), true, 1.0),
                 KellyLager::Sparat::RedanSpelad);
    }

    // 313 kr at final odds 45: utd 1408 (1408.5 to even), credited once.
    void gradingCreditsOnce()
    {
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 3, 313), QStringLiteral("2024-05-04")), KellyLager::Sparat::Ja);
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 7, 100), QStringLiteral("2024-05-04")), KellyLager::Sparat::Ja);
        QCOMPARE(KellyLager::spara(*m_dm, rad(6, 1, 50), QStringLiteral("2024-05-04")), KellyLager::Sparat::Ja);
        QCOMPARE(bankInTable(), 10000.0 - 463);
        const KellyLager::Gradering g = KellyLager::gradera(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"));
        QCOMPARE(g.graderade, 2); // race 6 has no result yet
        QCOMPARE(g.vinnare, 1);
        QCOMPARE(g.kredit, 1408.0);
        QCOMPARE(bankInTable(), 10000.0 - 463 + 1408);
        QCOMPARE(m_dm->bank, bankInTable());
        const auto lista = KellyLager::lista(*m_dm, QStringLiteral("2024-05-04"));
        QCOMPARE(lista.size(), 3);
        QCOMPARE(lista.at(0).placering, QStringLiteral("1"));
        QCOMPARE(*lista.at(0).utd, 1408.0);
        QCOMPARE(lista.at(0).atgodds, 45);
        QCOMPARE(lista.at(1).placering, QStringLiteral("2"));
        QVERIFY(!lista.at(1).utd);
        QCOMPARE(lista.at(1).atgodds, 80);
        QVERIFY(lista.at(2).placering.isEmpty());

        const KellyLager::Gradering igen = KellyLager::gradera(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"));
        QCOMPARE(igen.graderade, 0);
        QCOMPARE(bankInTable(), 10000.0 - 463 + 1408);

        // Deleting a graded winner leaves the bank: its stake was spent and
        // its payout is in the bank.
        QVERIFY(KellyLager::taBort(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"), 4, 3));
        QCOMPARE(bankInTable(), 10000.0 - 463 + 1408);
        QVERIFY(!KellyLager::taBort(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"), 4, 3));
        QCOMPARE(bankInTable(), 10000.0 - 463 + 1408);

        // Deleting a date gives nothing back.
        QCOMPARE(KellyLager::taBortDatum(*m_dm, QStringLiteral("2024-05-04")), 2);
        QCOMPARE(bankInTable(), 10000.0 - 463 + 1408);
    }

    // Stakes saved on one bank never take it below 0 without the user's
    // word: the stake that does is refused (nothing saved, the bank as it
    // was) until the caller says the user agreed. The saved amounts read
    // back as saved.
    void stakeAboveTheBankNeedsTheUsersWord()
    {
        setBank(1000);
        const QString datum = QStringLiteral("2024-05-04");
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 3, 700), datum, true, 1000.0), KellyLager::Sparat::Ja);
        QCOMPARE(bankInTable(), 300.0);
        QCOMPARE(KellyLager::osparat(*m_dm, {rad(4, 3, 700), rad(4, 7, 700), rad(6, 1, 49.5)}, datum), 700.0 + 50);
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 7, 700), datum, true, 300.0), KellyLager::Sparat::OverBanken);
        QCOMPARE(bankInTable(), 300.0);
        QCOMPARE(m_dm->bank, 300.0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM kelly")).toInt(), 1);
        // The whole bank may be staked.
        QCOMPARE(KellyLager::spara(*m_dm, rad(6, 1, 300), datum, true, 300.0), KellyLager::Sparat::Ja);
        QCOMPARE(bankInTable(), 0.0);
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 7, 700), datum, true, 0.0, true), KellyLager::Sparat::Ja);
        QCOMPARE(bankInTable(), -700.0);
        QCOMPARE(m_dm->bank, -700.0);
        const auto lista = KellyLager::lista(*m_dm, datum);
        QCOMPARE(lista.size(), 3);
        QCOMPARE(lista.at(0).kr, 700.0);
        QCOMPARE(lista.at(1).kr, 700.0);
        QCOMPARE(lista.at(2).kr, 300.0);
    }

    // "Uppdatera resultat" of the list opened for every track: the bets of
    // every track of the date are graded; bets left without a result are
    // counted, so that 0 graded is never taken for done.
    void gradingEveryTrackOfTheDate()
    {
        exec("INSERT INTO tvl (id, datum, bana, lopp, v5) VALUES (8, '2024-05-04', 'Å', 2, 1)");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, v25, rank, v65) VALUES (81, 8, 2, 5, '1', 30, 1, 20)");
        const QString datum = QStringLiteral("2024-05-04");
        Kelly::Rad aby = rad(2, 5, 100);
        aby.bana = QStringLiteral("Å");
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 3, 313), datum), KellyLager::Sparat::Ja);
        QCOMPARE(KellyLager::spara(*m_dm, aby, datum), KellyLager::Sparat::Ja);
        QCOMPARE(KellyLager::spara(*m_dm, rad(6, 1, 50), datum), KellyLager::Sparat::Ja);
        const KellyLager::Gradering g = KellyLager::gradera(*m_dm, datum, QString());
        QCOMPARE(g.graderade, 2);
        QCOMPARE(g.vinnare, 2);
        QCOMPARE(g.kredit, 1408.0 + 300);
        QCOMPARE(g.ograderade, 1); // race 6 has no result yet
        QCOMPARE(bankInTable(), 10000.0 - 463 + 1708);
        const KellyLager::Gradering igen = KellyLager::gradera(*m_dm, datum, QString());
        QCOMPARE(igen.graderade, 0);
        QCOMPARE(igen.ograderade, 1);
        QCOMPARE(bankInTable(), 10000.0 - 463 + 1708);
        // One track only: the other's bets are not its concern.
        QCOMPARE(KellyLager::gradera(*m_dm, datum, QStringLiteral("Å")).ograderade, 0);
    }

    // The bank is the money held. Three bets of 100 kr: race 4's winner at
    // final odds 45 and its second are graded, race 6 has no result yet.
    // Deleting a graded bet leaves the bank; an ungraded bet's stake was
    // never spent and goes back.
    void deletingABetKeepsTheBankTheMoneyHeld_data()
    {
        QTest::addColumn<QList<int>>("poster"); // lopp * 10 + spar of the bets deleted, in order
        QTest::addColumn<double>("bank");
        const double graderad = 10000.0 - 300 + 450;
        QTest::newRow("graded winner") << QList<int>{43} << graderad;
        QTest::newRow("graded loser") << QList<int>{47} << graderad;
        QTest::newRow("both graded bets") << QList<int>{43, 47} << graderad;
        QTest::newRow("ungraded: its stake back") << QList<int>{61} << graderad + 100;
        QTest::newRow("all three") << QList<int>{43, 47, 61} << graderad + 100;
    }
    void deletingABetKeepsTheBankTheMoneyHeld()
    {
        QFETCH(QList<int>, poster);
        QFETCH(double, bank);
        for (const auto &[lopp, spar] : {std::pair{4, 3}, std::pair{4, 7}, std::pair{6, 1}})
            QCOMPARE(KellyLager::spara(*m_dm, rad(lopp, spar, 100), QStringLiteral("2024-05-04")), KellyLager::Sparat::Ja);
        QCOMPARE(KellyLager::gradera(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S")).kredit, 450.0);
        QCOMPARE(bankInTable(), 10000.0 - 300 + 450);
        for (int p : poster)
            QVERIFY(KellyLager::taBort(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"), p / 10, p % 10));
        QCOMPARE(bankInTable(), bank);
        QCOMPARE(m_dm->bank, bank);
    }

    // One edited column of a saved bet: stored, and the bank moved by what
    // the edit changes in money (313 kr saved and graded at 45: utd 1408).
    void editSavedBet_data()
    {
        QTest::addColumn<int>("falt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lagrat"); // the column afterwards; "null" for NULL
        QTest::addColumn<double>("bankflytt");
        using F = KellyLager::SpelFalt;
        QTest::newRow("stake raised") << int(F::Kr) << "400" << "400" << -87.0;
        QTest::newRow("stake raised past a thousand, typed as shown") << int(F::Kr) << "1 000" << "1000" << -687.0;
        QTest::newRow("own odds, thousands apart") << int(F::Plvodds) << "1 000" << "1000" << 0.0;
        QTest::newRow("payout corrected") << int(F::Utd) << "1500" << "1500" << 92.0;
        QTest::newRow("payout cleared") << int(F::Utd) << "" << "null" << -1408.0;
        QTest::newRow("stake percent") << int(F::Stake) << "3,5" << "3.5" << 0.0;
        QTest::newRow("final odds") << int(F::Atgodds) << "46" << "46" << 0.0;
        QTest::newRow("name") << int(F::Horse) << "Åsa II" << "Åsa II" << 0.0;
        QTest::newRow("played") << int(F::Spelad) << "1" << "1" << 0.0;
        QTest::newRow("not played") << int(F::Spelad) << "" << "null" << 0.0;
    }
    void editSavedBet()
    {
        QFETCH(int, falt);
        QFETCH(QString, text);
        QFETCH(QString, lagrat);
        QFETCH(double, bankflytt);
        static const char *const Kolumn[] = {"avd", "horse", "rank", "plvodds", "atgodds", "placering", "spelad", "stake", "kr", "utd"};
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 3, 313), QStringLiteral("2024-05-04")), KellyLager::Sparat::Ja);
        KellyLager::gradera(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"));
        const double fore = bankInTable();
        QCOMPARE(fore, 10000.0 - 313 + 1408);
        const auto f = KellyLager::SpelFalt(falt);
        const std::optional<QVariant> v = KellyLager::tolka(f, text);
        QVERIFY(v);
        QVERIFY(KellyLager::andra(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"), 4, 3, f, *v));
        const QVariant ut = db().scalar(QStringLiteral("SELECT %1 FROM kelly").arg(QLatin1String(Kolumn[falt])));
        QCOMPARE(ut.isNull() ? QStringLiteral("null") : ut.toString(), lagrat);
        QCOMPARE(bankInTable(), fore + bankflytt);
        QCOMPARE(m_dm->bank, bankInTable());
        // No such bet: nothing changes.
        QVERIFY(!KellyLager::andra(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"), 4, 9, f, *v));
        QCOMPARE(bankInTable(), fore + bankflytt);
    }

    void refusedEdits_data()
    {
        QTest::addColumn<int>("falt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel");
        using F = KellyLager::SpelFalt;
        // Numbers are read as in every field; a stake is whole kronor, so
        // "312,5" is refused rather than stored as 312 without a word.
        QTest::newRow("stake with a point") << int(F::Kr) << "1.5" << "'1.5' är inget heltal";
        QTest::newRow("stake with a decimal comma") << int(F::Kr) << "312,5" << "'312,5' är inget heltal";
        QTest::newRow("negative stake") << int(F::Kr) << "-5" << "'-5' är ett negativt belopp";
        QTest::newRow("negative payout") << int(F::Utd) << "-1" << "'-1' är ett negativt belopp";
        QTest::newRow("stake emptied") << int(F::Kr) << "" << "Belopp måste anges";
        QTest::newRow("percent with a point") << int(F::Stake) << "1.5" << "'1.5' är inget tal";
        QTest::newRow("negative percent") << int(F::Stake) << "-1,5" << "'-1,5' är ett negativt tal";
        QTest::newRow("odds with a comma") << int(F::Atgodds) << "4,5" << "'4,5' är inget heltal";
        QTest::newRow("negative odds") << int(F::Plvodds) << "-45" << "'-45' är ett negativt tal";
        QTest::newRow("rank as a word") << int(F::Rank) << "ett" << "'ett' är inget heltal";
        QTest::newRow("place of three") << int(F::Placering) << "100" << "Högst 2 tecken kan anges";
        QTest::newRow("played as 2") << int(F::Spelad) << "2" << "Spelad anges med 1";
    }
    void refusedEdits()
    {
        QFETCH(int, falt);
        QFETCH(QString, text);
        QFETCH(QString, fel);
        QString m;
        QVERIFY(!KellyLager::tolka(KellyLager::SpelFalt(falt), text, &m));
        QCOMPARE(m, fel);
        QVERIFY(KellyLager::tolka(KellyLager::SpelFalt::Stake, QStringLiteral("1,5")));
    }

    // A place cleared by hand makes the bet gradable again; the payout it
    // already credited is not credited a second time.
    void regradeAfterPlaceCleared()
    {
        QCOMPARE(KellyLager::spara(*m_dm, rad(4, 3, 313), QStringLiteral("2024-05-04")), KellyLager::Sparat::Ja);
        KellyLager::gradera(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"));
        QCOMPARE(bankInTable(), 10000.0 - 313 + 1408);
        QVERIFY(KellyLager::andra(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"), 4, 3,
                                  KellyLager::SpelFalt::Placering, QString()));
        const KellyLager::Gradering g = KellyLager::gradera(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"));
        QCOMPARE(g.graderade, 1);
        QCOMPARE(bankInTable(), 10000.0 - 313 + 1408);
        // A result corrected to a loss takes the payout back out.
        exec("UPDATE prog SET plac = '2' WHERE id = 43");
        QVERIFY(KellyLager::andra(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"), 4, 3,
                                  KellyLager::SpelFalt::Placering, QString()));
        KellyLager::gradera(*m_dm, QStringLiteral("2024-05-04"), QStringLiteral("S"));
        QCOMPARE(bankInTable(), 10000.0 - 313);
        QVERIFY(db().scalar(QStringLiteral("SELECT utd FROM kelly")).isNull());
    }

    void bankDialog_data()
    {
        QTest::addColumn<QStringList>("falt"); // bank, safety, min, factor, limit, low, high
        QTest::addColumn<int>("fel");
        QTest::newRow("all good") << QStringList{"10000", "1,5", "10", "2", "0,24", "30", ""} << -1;
        QTest::newRow("safety with a point") << QStringList{"10000", "1.5", "10", "2", "0,24", "", ""} << 1;
        QTest::newRow("bank empty") << QStringList{"", "1", "10", "2", "0,24", "", ""} << 0;
        QTest::newRow("smallest stake not whole") << QStringList{"10000", "1", "1,5", "2", "0,24", "", ""} << 2;
        QTest::newRow("limit unreadable") << QStringList{"10000", "1", "5", "2", "x", "", ""} << 4;
        QTest::newRow("upper limit with a minus") << QStringList{"10000", "1", "5", "2", "0,24", "", "-5"} << 6;
    }
    void bankDialog()
    {
        QFETCH(QStringList, falt);
        QFETCH(int, fel);
        KellyLager::Bankfalt f{falt[0], falt[1], falt[2], falt[3], falt[4], falt[5], falt[6], true};
        Kelly::Installning in;
        QCOMPARE(KellyLager::kontrollera(f, in), fel);
        if (fel >= 0)
            return;
        // Shown with other values in every field, the dialog writes them all.
        Kelly::Installning visad;
        visad.bank = -1;
        visad.safety = -1;
        visad.mininsats = -1;
        visad.favoritspel = false;
        visad.plvfaktor = -1;
        visad.kellygrans = -1;
        visad.oddslow = visad.oddshigh = QStringLiteral("?");
        KellyLager::sparaInstallning(*m_dm, in, visad);
        QSqlQuery q = db().exec(QStringLiteral("SELECT bank, safety, mininsats, plvfaktor, kellygrans, favoritspel, oddslow, "
                                               "COALESCE(oddshigh, 'null') FROM installning WHERE id = 1"));
        QVERIFY(q.next());
        QStringList v;
        for (int i = 0; i < 8; ++i)
            v << q.value(i).toString();
        QCOMPARE(v, (QStringList{"10000", "1.5", "10", "2", "0.24", "1", "30", ""}));
        QCOMPARE(m_dm->safety, 1.5);
    }

    // Posts 3 and 7 in race 4 and post 1 in race 6: two files, couponid
    // restarting at 1, the second a second later; a second press writes nothing.
    void winBetFiles()
    {
        exec("INSERT INTO kelly (datum, bana, lopp, spar, kr, spelad) VALUES ('2024-05-04', 'S', 4, 3, 1500, NULL), "
             "('2024-05-04', 'S', 4, 7, 12.5, NULL), ('2024-05-04', 'S', 6, 1, 100, NULL), "
             "('2024-05-04', 'S', 5, 2, 100, 1)");
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const auto namn = [](const QString &kod) { return kod == u"S" ? QStringLiteral("Solvalla") : kod; };
        const VpBetFile::Resultat r = VpBetFile::skriv(*m_dm, KellyLager::lista(*m_dm, QStringLiteral("2024-05-04")),
                                                       folder, QStringLiteral("http://www.atg.se"), namn);
        QCOMPARE(r.filer.size(), 2);
        QCOMPARE(QFileInfo(r.filer.at(0)).fileName(), QStringLiteral("VP - 2024.05.04 - Solvalla (0504-140509).xml"));
        QCOMPARE(QFileInfo(r.filer.at(1)).fileName(), QStringLiteral("VP - 2024.05.04 - Solvalla (0504-140510).xml"));
        QCOMPARE(readAll(r.filer.at(0)), readAll(goldenDir() + QStringLiteral("vp_lopp4.xml")));
        QCOMPARE(readAll(r.filer.at(1)), readAll(goldenDir() + QStringLiteral("vp_lopp6.xml")));
        QString version;
        QCOMPARE(parseVp(readAll(r.filer.at(0)), &version),
                 (QStringList{"VPCoupon 1 4 001000000000000 1500 05 2024-05-04 true false",
                              "VPCoupon 2 4 000000100000000 12,5 05 2024-05-04 true false"}));
        QCOMPARE(version, QStringLiteral("1.15"));
        QCOMPARE(parseVp(readAll(r.filer.at(1))), (QStringList{"VPCoupon 1 6 100000000000000 100 05 2024-05-04 true false"}));
        QVERIFY(VpBetFile::rapport(r).startsWith(QStringLiteral("2 kuponger skapade\n1 spel skapat i filen ")));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM kelly WHERE spelad = 1")).toInt(), 4);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2); // no temporary file left

        const VpBetFile::Resultat igen = VpBetFile::skriv(*m_dm, KellyLager::lista(*m_dm, QStringLiteral("2024-05-04")),
                                                          folder, QStringLiteral("http://www.atg.se"), namn);
        QVERIFY(igen.redanInlamnat);
        QVERIFY(igen.filer.isEmpty());
    }

    // A file that cannot be put in place leaves its bets unplayed: the
    // first race's file is written, the second's final name is taken by a folder.
    void winBetFileFails()
    {
        exec("INSERT INTO kelly (datum, bana, lopp, spar, kr) VALUES ('2024-05-04', 'S', 4, 3, 100), "
             "('2024-05-04', 'S', 6, 1, 100)");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("VP - 2024.05.04 - S (0504-140510).xml")));
        bool kastat = false;
        try {
            VpBetFile::skriv(*m_dm, KellyLager::lista(*m_dm, QStringLiteral("2024-05-04")), dir.path() + QLatin1Char('/'),
                             QStringLiteral("http://www.atg.se"), [](const QString &k) { return k; });
        } catch (const BetFileError &) {
            kastat = true;
        }
        QVERIFY(kastat);
        QCOMPARE(db().scalar(QStringLiteral("SELECT lopp FROM kelly WHERE spelad = 1")).toInt(), 4);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM kelly WHERE spelad = 1")).toInt(), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    // Saving twice keeps one set; " -" and empty cells are null; row 16 holds the horses.
    void savedDdOdds()
    {
        DdLagrad::Set s;
        s.tvldagid = 1;
        s.typ = 1;
        s.dd1ant = 12;
        s.dd2ant = 9;
        s.tid = QStringLiteral("12:45");
        s.oms = QStringLiteral("123456");
        for (int r = 1; r <= 12; ++r)
            for (int c = 1; c <= 9; ++c) {
                s.egen[r][c] = QString::number(100 * r + c);
                s.operatorodds[r][c] = r == 12 ? QString() : QString::number(200 * r + c);
            }
        s.egen[2][3] = QStringLiteral(" -");
        s.egen[HastRadForTest][1] = QStringLiteral("3");
        s.egen[HastRadForTest][2] = QStringLiteral("11  Åsa");
        s.operatorodds[HastRadForTest][1] = QStringLiteral("5");
        DdLagrad::spara(*m_dm, s, true);
        s.egen[1][1] = QStringLiteral("77");
        DdLagrad::spara(*m_dm, s, true);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ddoddshuv")).toInt(), 1);
        // Row 12 has no operator value and is not stored; row 16 is.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ddodds")).toInt(), 12);
        QVERIFY(db().scalar(QStringLiteral("SELECT n3 FROM ddodds WHERE rad = 2")).isNull());
        QVERIFY(db().scalar(QStringLiteral("SELECT n10 FROM ddodds WHERE rad = 1")).isNull());

        const auto l = DdLagrad::ladda(*m_dm, 1, 1);
        QVERIFY(l);
        QCOMPARE(l->dd1ant, 12);
        QCOMPARE(l->dd2ant, 9);
        QCOMPARE(l->tid, QStringLiteral("12:45"));
        QCOMPARE(l->oms, QStringLiteral("123456"));
        QCOMPARE(l->egen[1][1], QStringLiteral("77"));
        QCOMPARE(l->egen[2][3], QString());
        QCOMPARE(l->operatorodds[11][9], QStringLiteral("2209"));
        QCOMPARE(l->egen[12][1], QString());
        QCOMPARE(l->egen[HastRadForTest][1], QStringLiteral("3"));
        QCOMPARE(l->egen[HastRadForTest][2], QStringLiteral("11"));
        QCOMPARE(l->operatorodds[HastRadForTest][1], QStringLiteral("5"));
        QVERIFY(!DdLagrad::ladda(*m_dm, 1, 2));

        const auto lista = DdLagrad::lista(*m_dm);
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista.first().ddldnamn, QStringLiteral("DD"));
        QCOMPARE(lista.first().datum, QStringLiteral("2024-05-04"));
    }

private:
    static constexpr int HastRadForTest = DdLagrad::HastRad;
};

QTEST_GUILESS_MAIN(TestKellyLager)
#include "tst_kellylager.moc"
