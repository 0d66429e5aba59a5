/*
 * Checks side-effect-light helpers of RankingView, RankingSideData and the chart key by comparing
 * their results with fixed expectations. Apart from the teletext check, which makes its three
 * calls directly, each test is a pair: the slot ending in _data fills a table, and Qt Test then
 * runs the slot of the same name once for each row. The two halves meet only at run time, so a
 * column's name and type must agree between addColumn and QFETCH, and values must be streamed in
 * column order. The class has no fields, so no test depends on another having run first.
 */
#include "RankingChart.h"
#include "RankingSideData.h"
#include "RankingView.h"

#include <QUrlQuery>
#include <QtTest>

// The rules of the ranking window that need no database: row colours, what a
// double click does, the estimated start time, comment texts, note texts,
// prize types and the addresses the window opens.
class TestRankingWindowRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A start placed "1" gets band 5 whatever its values are. For the others the value is pvalue
    // when beroende is 1 and tidsrank when it is 2, and each bound belongs to the band above it.
    void rowColours_data()
    {
        QTest::addColumn<QString>("plac");
        QTest::addColumn<double>("pvalue");
        QTest::addColumn<double>("tidsrank");
        QTest::addColumn<int>("beroende");
        QTest::addColumn<int>("band");
        // Bounds 1.5, 2.5 and 4 as the seeded colour table has them.
        QTest::newRow("winner, poor value") << "1" << 9.0 << 9.0 << 1 << 5;
        // By its tidsrank of 7.0 this start would land in band 4, so the row shows that the win is
        // decided before the bounds.
        QTest::newRow("winner, time model") << "1" << 1.0 << 7.0 << 2 << 5;
        // Guards against testing only the first character of the placing: "10" also begins with 1,
        // but its pvalue of 1.0 lies below 1.5 and gives band 1.
        QTest::newRow("placing 10 is no winner") << "10" << 1.0 << 0.0 << 1 << 1;
        QTest::newRow("placing 2") << "2" << 1.2 << 0.0 << 1 << 1;
        QTest::newRow("exactly ub1 takes band 2") << "" << 1.5 << 0.0 << 1 << 2;
        QTest::newRow("just below ub1") << "" << 1.49 << 0.0 << 1 << 1;
        QTest::newRow("exactly ub2 takes band 3") << "" << 2.5 << 0.0 << 1 << 3;
        QTest::newRow("exactly ub3 takes band 4") << "" << 4.0 << 0.0 << 1 << 4;
        QTest::newRow("far above") << "" << 40.0 << 0.0 << 1 << 4;
        // The two values are chosen to disagree: tidsrank 3.0 lies between 2.5 and 4 and gives
        // band 3, while pvalue 1.0 would give band 1. The next row turns this round.
        QTest::newRow("time model reads tidsrank") << "" << 1.0 << 3.0 << 2 << 3;
        QTest::newRow("placing model ignores tidsrank") << "" << 3.0 << 1.0 << 1 << 3;
        // Zero has no band of its own; it falls below the first bound like a good value.
        QTest::newRow("unranked start (0)") << "" << 0.0 << 0.0 << 1 << 1;
    }
    void rowColours()
    {
        QFETCH(QString, plac);
        QFETCH(double, pvalue);
        QFETCH(double, tidsrank);
        QFETCH(int, beroende);
        QFETCH(int, band);
        // The bounds are arguments, so the boundary rows of the table hold only for these three
        // numbers. Change them together.
        QCOMPARE(RankingView::fargband(plac, pvalue, tidsrank, beroende, 1.5, 2.5, 4.0), band);
    }

    // Several columns share one sort index, such as maskintid and MtidRank. The enum values travel
    // as int, a type Qt Test can store and print without further registration.
    void doubleClick_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("index");
        const int ordna = int(RankingView::Dubbelklick::Ordna);
        QTest::newRow("notering") << "notering" << int(RankingView::Dubbelklick::Notering) << "";
        QTest::newRow("maskintid") << "maskintid" << ordna << "ix_mtid";
        QTest::newRow("MtidRank") << "MtidRank" << ordna << "ix_mtid";
        QTest::newRow("spartid") << "spartid" << ordna << "ix_spartid";
        QTest::newRow("srank") << "srank" << ordna << "ix_spartid";
        QTest::newRow("streckp") << "streckp" << ordna << "ix_streck";
        QTest::newRow("Streck") << "Streck" << ordna << "ix_streck";
        QTest::newRow("Odds") << "Odds" << ordna << "ix_odds";
        QTest::newRow("Platsodds") << "Platsodds" << ordna << "ix_platsodds";
        QTest::newRow("pvalue") << "pvalue" << ordna << "ix_pvalue";
        QTest::newRow("Rank orders by pvalue") << "Rank" << ordna << "ix_pvalue";
        QTest::newRow("tidsrank") << "tidsrank" << ordna << "ix_tidsrank";
        QTest::newRow("ranktid orders by tidsrank") << "ranktid" << ordna << "ix_tidsrank";
        QTest::newRow("atgkod") << "atgkod" << int(RankingView::Dubbelklick::Kusk) << "";
        QTest::newRow("horse") << "horse" << int(RankingView::Dubbelklick::Hast) << "";
        // Unlike Odds and Platsodds, this odds column does not sort; it gives the same action as
        // the horse column.
        QTest::newRow("PlvOdds") << "PlvOdds" << int(RankingView::Dubbelklick::Hast) << "";
    }
    void doubleClick()
    {
        QFETCH(QString, field);
        QFETCH(int, action);
        QFETCH(QString, index);
        // The index starts out non-empty so that the rows expecting "" prove that the call clears
        // it for actions that do not sort, rather than leaving an old index behind.
        QString ix = QStringLiteral("stale");
        QCOMPARE(int(RankingView::dubbelklick(field, ix)), action);
        QCOMPARE(ix, index);
    }

    // The races are spaced 20 minutes apart, counted from race 1: race 4 of a day from 18:20
    // starts 3 * 20 = 60 minutes later, at 19:20. A start of the day that can't be read as a time
    // gives an empty text.
    void estimatedStartTime_data()
    {
        QTest::addColumn<QString>("dagstart");
        QTest::addColumn<int>("lopp");
        QTest::addColumn<QString>("starttid");
        QTest::newRow("race 4 of a day from 18:20") << "18:20" << 4 << "19:20";
        QTest::newRow("race 1 starts with the day") << "18:20" << 1 << "18:20";
        QTest::newRow("race 2") << "18:20" << 2 << "18:40";
        QTest::newRow("one-digit hour") << "9:05" << 3 << "09:45";
        // 23:30 plus 40 minutes wraps round to 00:10, and no date is carried along.
        QTest::newRow("past midnight") << "23:30" << 3 << "00:10";
        QTest::newRow("seconds are dropped") << "18:20:00" << 2 << "18:40";
        QTest::newRow("day without a time") << "" << 4 << "";
        QTest::newRow("not a time") << "kväll" << 4 << "";
    }
    void estimatedStartTime()
    {
        QFETCH(QString, dagstart);
        QFETCH(int, lopp);
        QFETCH(QString, starttid);
        QCOMPARE(RankingView::beraknadStarttid(dagstart, lopp), starttid);
    }

    // In a template @ stands for the name, @@ for the value and # for the post position; typ picks
    // which of the two templates is used.
    void commentTexts_data()
    {
        QTest::addColumn<int>("kommid");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("k1");
        QTest::addColumn<QString>("k2");
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QString>("varde");
        QTest::addColumn<QString>("spar");
        QTest::addColumn<QString>("text");
        QTest::newRow("typ 1 takes the first text") << 1 << 1 << "@ mest streckad, @@ procent." << "@ i loppet, @@."
                                                   << "Bellman" << "42" << "" << "Bellman mest streckad, 42 procent.";
        QTest::newRow("typ 2 takes the second text") << 1 << 2 << "@ mest streckad, @@ procent." << "@ i loppet, @@."
                                                    << "Bellman" << "42" << "" << "Bellman i loppet, 42.";
        // The value of rule 19 is in tenths, so "12" is written as 1,2 with a decimal comma.
        QTest::newRow("rule 19 gets a comma") << 19 << 1 << "@ har @@ i snitt." << "" << "Cajsa" << "12" << ""
                                             << "Cajsa har 1,2 i snitt.";
        // One straight win replaces the whole template with a fixed phrase; from the next row on,
        // three wins use the template as usual.
        QTest::newRow("rule 5 with one straight win") << 5 << 1 << "@ har vunnit @@ raka." << "" << "Zäta" << "1" << ""
                                                     << "Zäta kommer från seger.";
        QTest::newRow("rule 5 with three straight wins") << 5 << 1 << "@ har vunnit @@ raka." << "" << "Zäta" << "3"
                                                        << "" << "Zäta har vunnit 3 raka.";
        QTest::newRow("driver and post") << 10 << 1 << "@ kör från spår #, @@ segrar." << "" << "Örjan Kihlström"
                                        << "5" << "7" << "Örjan Kihlström kör från spår 7, 5 segrar.";
        QTest::newRow("no @: the name goes in front") << 3 << 1 << "vann senast." << "" << "Bellman" << "2" << ""
                                                     << "Bellman vann senast.";
        // Shows the order of the replacements. The first @@ becomes 9, and only then does the
        // first remaining @ become X, which is half of the second @@ and leaves "X@". With the
        // name first, the text would begin with "X@" instead.
        QTest::newRow("only the first @@ and #") << 3 << 1 << "@@ och @@, # och #, @ och @" << "" << "X" << "9"
                                                << "4" << "9 och X@, 4 och #, @ och @";
        // All five trailing control characters go here, whereas rensadNotering stops after four.
        QTest::newRow("trailing control characters go") << 3 << 1 << QStringLiteral("@ vann.\r\n\r\n\t") << ""
                                                       << "Bellman" << "2" << "" << "Bellman vann.";
        // The name "B" is as long as the @ it replaces, so the text stays at 70 characters until
        // it is cut: "B " and 58 letters make 60.
        QTest::newRow("70 characters keep 60") << 3 << 1 << QStringLiteral("@ ") + QString(68, QLatin1Char('a')) << ""
                                              << "B" << "1" << "" << QStringLiteral("B ") + QString(58, QLatin1Char('a'));
    }
    void commentTexts()
    {
        QFETCH(int, kommid);
        QFETCH(int, typ);
        QFETCH(QString, k1);
        QFETCH(QString, k2);
        QFETCH(QString, namn);
        QFETCH(QString, varde);
        QFETCH(QString, spar);
        QFETCH(QString, text);
        QCOMPARE(RankingSideData::kommentartext(kommid, typ, k1, k2, namn, varde, spar), text);
    }

    // Only control characters at the end are removed, and no more than four of them, which is two
    // CR LF pairs.
    void noteTexts_data()
    {
        QTest::addColumn<QString>("anm");
        QTest::addColumn<QString>("visas");
        QTest::newRow("carriage return and line feed") << QStringLiteral("Galopperade i sista sväng\r\n")
                                                      << "Galopperade i sista sväng";
        QTest::newRow("four control characters only") << QStringLiteral("\r\n\r\n") << "";
        // Five control characters follow the x; four are taken from the end and the first "\r" is
        // left.
        QTest::newRow("at most four go") << QStringLiteral("x\r\n\r\n\r") << QStringLiteral("x\r");
        QTest::newRow("plain text stays") << "Bra i värmningen" << "Bra i värmningen";
        QTest::newRow("inner line break stays") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
    }
    void noteTexts()
    {
        QFETCH(QString, anm);
        QFETCH(QString, visas);
        QCOMPARE(RankingSideData::rensadNotering(anm), visas);
    }

    // The numbers must match the typ column of the pris table, where prislista finds its rows. V75
    // and GS75 share number 1, and an unknown name gives 0.
    void prizeTypes_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("nr");
        QTest::newRow("V75") << "V75" << 1;
        QTest::newRow("GS75") << "GS75" << 1;
        QTest::newRow("V65") << "V65" << 2;
        QTest::newRow("V64") << "V64" << 3;
        QTest::newRow("V5") << "V5" << 4;
        QTest::newRow("V4") << "V4" << 5;
        QTest::newRow("V86") << "V86" << 6;
        QTest::newRow("other") << "DD" << 0;
    }
    void prizeTypes()
    {
        QFETCH(QString, typ);
        QFETCH(int, nr);
        QCOMPARE(RankingSideData::pristyp(typ), nr);
    }

    // The licence is one value of the query whatever it holds, and the address
    // is an http(s) address on the configured site or nothing at all.
    void driverLink_data()
    {
        QTest::addColumn<QString>("bas");
        QTest::addColumn<QString>("licens");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "https://www.travsport.se/" << "12345"
                               << "https://www.travsport.se/LicensDetaljServlet?view=kusk&licensid=12345&organisation=STC";
        QTest::newRow("base without slash") << "http://x.se" << "9"
                                            << "http://x.se/LicensDetaljServlet?view=kusk&licensid=9&organisation=STC";
        // Left unencoded, this licence would end its own value at &, add a second view parameter
        // and turn the rest into a fragment.
        QTest::newRow("query signs are encoded")
            << "https://x.se/" << "1&view=horse#x"
            << "https://x.se/LicensDetaljServlet?view=kusk&licensid=1%26view%3Dhorse%23x&organisation=STC";
        // The plus must become %2B, since many servers read a bare + in a query as a blank.
        QTest::newRow("blanks, plus and Swedish letters")
            << "https://x.se/" << "Å 1+2/ö"
            << "https://x.se/LicensDetaljServlet?view=kusk&licensid=%C3%85%201%2B2%2F%C3%B6&organisation=STC";
        QTest::newRow("trimmed") << "https://x.se/" << "  77 "
                                 << "https://x.se/LicensDetaljServlet?view=kusk&licensid=77&organisation=STC";
        QTest::newRow("empty licence") << "https://x.se/" << "" << "";
        QTest::newRow("file address") << "file:///etc/" << "1" << "";
        QTest::newRow("script address") << "javascript:alert(1)//" << "1" << "";
        QTest::newRow("no host") << "https:///" << "1" << "";
        // Without a scheme the text is a relative address, so it gives an empty result just like a
        // wrong scheme or a missing host.
        QTest::newRow("not an address") << "www.travsport.se" << "1" << "";
    }
    void driverLink()
    {
        QFETCH(QString, bas);
        QFETCH(QString, licens);
        QFETCH(QString, url);
        const QUrl u = RankingSideData::kusklank(QUrl(bas), licens);
        // The fully encoded form is compared because the default form of toString may show some
        // escapes decoded.
        QCOMPARE(u.toString(QUrl::FullyEncoded), url);
        // Reading the address back shows that the licence survives as a single value, and the
        // empty fragment shows that a # in it stayed inside the query. Rows that expect no address
        // have nothing to read back.
        if (!url.isEmpty()) {
            const QUrlQuery q(u);
            QCOMPARE(q.queryItemValue(QStringLiteral("licensid"), QUrl::FullyDecoded), licens.trimmed());
            QCOMPARE(q.queryItemValue(QStringLiteral("view")), QStringLiteral("kusk"));
            QCOMPARE(q.queryItemValue(QStringLiteral("organisation")), QStringLiteral("STC"));
            QCOMPARE(u.fragment(), QString());
        }
    }

    void teletextLink()
    {
        QCOMPARE(RankingSideData::textTvLank(QUrl(QStringLiteral("https://www.svt.se/text-tv/"))).toString(),
                 QStringLiteral("https://www.svt.se/text-tv/574"));
        // The base has no closing slash, yet "sida" must stay in the path; plain relative
        // resolving would replace it with the page number.
        QCOMPARE(RankingSideData::textTvLank(QUrl(QStringLiteral("https://t.se/sida"))).toString(),
                 QStringLiteral("https://t.se/sida/574"));
        QVERIFY(RankingSideData::textTvLank(QUrl(QStringLiteral("file:///tmp/"))).isEmpty());
    }

    // The mask is read by position: start method, distance, division, track. X takes the race's
    // own letter and Z stays Z, so XXZZ with Auto, M, B and S gives AMZZ. Positions missing from a
    // short mask count as Z.
    void chartKey_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("key");
        QTest::newRow("total") << "ZZZZ" << "ZZZZ";
        QTest::newRow("all") << "XXXX" << "AMBS";
        QTest::newRow("start method and distance") << "XXZZ" << "AMZZ";
        QTest::newRow("track only") << "ZZZX" << "ZZZS";
        QTest::newRow("short mask") << "X" << "AZZZ";
    }
    void chartKey()
    {
        QFETCH(QString, mask);
        QFETCH(QString, key);
        // The call needs these four strings as variables, but only the returned key is compared.
        QString s, d, div, b;
        QCOMPARE(diagramnyckel(mask, QStringLiteral("Auto"), QStringLiteral("M"), QStringLiteral("B"), QStringLiteral("S"),
                               s, d, div, b),
                 key);
    }
};

// The tests need no windows, so a main without a GUI application is enough. The moc include below
// it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRankingWindowRules)
#include "tst_rankingwindowrules.moc"
