/*
 * Turns a selection of starts and variables into an XML workbook with a regression in it, and a
 * small text file from which the selection can be loaded again. initclist builds the item list in
 * Val; taover and loadclist call it before they tick items from a stored equation or a saved text.
 * finnsvariabler completes the ticks that skapaxmlexcel needs, and skapaxmlexcel reads the starts,
 * writes rows and formulas and saves clist's text beside the workbook. The lists poster, varid,
 * procentpost and bock share one index: the fixed items first, the variables from AntalFasta on.
 */
#include "RegressionExport.h"
#include "SameSession.h"
#include "Clock.h"
#include "Progress.h"
#include "SafeSave.h"
#include "SpreadsheetXml.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <cmath>
#include <stdexcept>

namespace RegressionExport {

namespace {

// Titles in the order of the constants Datum to TidsPlac, which index v.bock. A title moved here
// needs its constant moved too, or the wrong item is ticked.
const char *const Fasta[] = {"Datum", "Bana", "Lopp", "Spår", "Ranktal", "Tid", "Plac", "TidsPlac"};

// One sheet column after the race id: a fixed column or a variable in one form.
struct Kolumn
{
    // Decides how skapaxmlexcel formats the cell; varid and procent are read for Variabel alone.
    enum Slag { Datum, Bana, Lopp, Spar, Ranktal, Tid, Plac, TidsPlac, Variabel };
    Slag slag;
    int varid = 0;
    bool procent = false;
    QString titel;
};

// QString::number writes a decimal point whatever the locale, as a Number cell in the XML needs:
// 12.5 with one decimal gives "12.5".
QString siffror(double v, int decimaler) { return QString::number(v, 'f', decimaler); }

QString talText(const QString &s) { return SpreadsheetXml::numberText(s); }

QString escape(const QString &s) { return SpreadsheetXml::escape(s); }

} // namespace

// Set v.procent and v.tid before the call: the first decides whether a variable gets a second item
// "_P", the second whether TidsPlac or Plac is ticked. With v.procent and variables 1 and 4, the
// items after the eight fixed ones have varid 1, 1, 4, 4, plain before percent. Dates go back to
// today and filters to none, so a caller sets its own values afterwards.
void initclist(const Tdm &dm, Val &v)
{
    // Built aside and taken over whole: a catalogue that cannot be read leaves the list as it was.
    QStringList poster;
    QList<int> varid;
    QList<bool> procentpost;
    for (const char *f : Fasta) {
        poster << QString::fromUtf8(f);
        varid << 0;
        procentpost << false;
    }
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, namn FROM variab WHERE id > 0 ORDER BY id"));
    while (q.next()) {
        const int id = q.value(0).toInt();
        const QString namn = q.value(1).toString();
        poster << namn;
        varid << id;
        procentpost << false;
        if (v.procent) {
            poster << namn + QStringLiteral("_P");
            varid << id;
            procentpost << true;
        }
    }
    v.poster = poster;
    v.varid = varid;
    v.procentpost = procentpost;
    // Earlier ticks are dropped, since positions can shift when the catalogue or v.procent has
    // changed.
    v.bock = QList<bool>(v.poster.size(), false);
    for (int i = Datum; i <= Ranktal; ++i)
        v.bock[i] = true;
    v.bock[v.tid ? TidsPlac : Plac] = true;
    const QDate idag = Clock::instance().today();
    v.from = idag;
    v.tom = idag;
    v.bana.clear();
    v.lopp.clear();
    v.startsatt.clear();
    v.distans.clear();
    for (int &i : v.comboIndex)
        i = 0;
}

// An empty filter leaves a letter in its place. Start method "A", distance "M", no track and race
// "5", with v.procent and without v.tid, give "_AM_Z_5_P_P" after the date; with no filter and
// neither flag it is "_ZZ_Z_L_N_P".
QString skapafilnamn(const Val &v)
{
    QString s = kortdatum(v.from.toString(QStringLiteral("yyyy-MM-dd")));
    s += v.startsatt.isEmpty() ? QStringLiteral("_Z") : QLatin1Char('_') + v.startsatt;
    s += v.distans.isEmpty() ? QStringLiteral("Z") : v.distans;
    s += v.bana.isEmpty() ? QStringLiteral("_Z") : QLatin1Char('_') + v.bana;
    s += v.lopp.isEmpty() ? QStringLiteral("_L") : QLatin1Char('_') + v.lopp;
    s += v.procent ? QStringLiteral("_P") : QStringLiteral("_N");
    s += v.tid ? QStringLiteral("_T") : QStringLiteral("_P");
    return s;
}

// The ticked forms of a variable as a sum: 0 none, 1 plain, 2 percent, 3 both. In a list built
// without percent items the result is 0 or 1.
int getptyp(const Val &v, int varid)
{
    bool plain = false, proc = false;
    for (int i = AntalFasta; i < v.poster.size(); ++i)
        if (v.varid[i] == varid && v.bock[i])
            (v.procentpost[i] ? proc : plain) = true;
    return (plain ? 1 : 0) + (proc ? 2 : 0);
}

// Returns false and leaves v unchanged when no variable is ticked; otherwise it adds the ticks and
// the race limit that the export builds on.
bool finnsvariabler(Val &v)
{
    bool finns = false;
    for (int i = AntalFasta; i < v.bock.size(); ++i)
        finns = finns || v.bock[i];
    if (!finns)
        return false;
    // The regression needs a column to explain. With neither placing ticked, y in skapaxmlexcel
    // would stay 0.
    if (!v.bock[Plac] && !v.bock[TidsPlac])
        v.bock[Plac] = true;
    // The sheet gets these four columns whatever is ticked, so the ticks that clist saves are made
    // to agree with it.
    for (int i = Datum; i <= Spar; ++i)
        v.bock[i] = true;
    // Variable 39 or 40, in either form, turns on the limit to races whose v5 or v75 is at least
    // 1.
    if (!v.ingaRamlopp && (getptyp(v, 39) != 0 || getptyp(v, 40) != 0))
        v.ingaRamlopp = true;
    return true;
}

// Eleven lines that loadclist reads by position: ticks, two dates, four combo positions, form,
// dependent variable, race limit and number of starts. A line put in between would shift the ones
// after it, so loadclist must change with this list.
QByteArray clist(const Val &v, int antobs)
{
    QString b;
    for (bool x : v.bock)
        b += x ? QLatin1Char('1') : QLatin1Char('0');
    const QStringList rader{b,
                            v.from.toString(QStringLiteral("yyyy-MM-dd")),
                            v.tom.toString(QStringLiteral("yyyy-MM-dd")),
                            QString::number(v.comboIndex[0]),
                            QString::number(v.comboIndex[1]),
                            QString::number(v.comboIndex[2]),
                            QString::number(v.comboIndex[3]),
                            v.procent ? QStringLiteral("P") : QStringLiteral("N"),
                            v.ar(Plac) ? QStringLiteral("P") : QStringLiteral("T"),
                            v.ingaRamlopp ? QStringLiteral("1") : QStringLiteral("0"),
                            QString::number(antobs)};
    return (rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Writes the workbook first and the list file after it. The formulas need at least one variable
// column and a placing column: without them k or y is 0 and LINEST gets no valid range. Throws
// SaveError when the workbook cannot be opened or committed.
Export skapaxmlexcel(const Tdm &dm, const Val &v, const QString &mapp, const QString &namn, Progress &progress)
{
    const Db &db = dm.db();
    // The columns in selection order; a variable ticked in both forms gives
    // two sheet columns, and every count below is of sheet columns, so that
    // the ranges and formulas cover each of them.
    QList<Kolumn> kol{{Kolumn::Datum, 0, false, QStringLiteral("Datum")},
                      {Kolumn::Bana, 0, false, QStringLiteral("Bana")},
                      {Kolumn::Lopp, 0, false, QStringLiteral("Lopp")},
                      {Kolumn::Spar, 0, false, QStringLiteral("Spar")}};
    // Runs beside kol but one place ahead, because t.id comes first to tell the races apart. Both
    // lists must grow in the same order, since the row loop finds its values by position.
    QStringList valda{QStringLiteral("t.id"), QStringLiteral("t.datum"), QStringLiteral("t.bana"), QStringLiteral("t.lopp"),
                      QStringLiteral("p.spar")};
    if (v.ar(Ranktal)) {
        kol << Kolumn{Kolumn::Ranktal, 0, false, QStringLiteral("Ranktal")};
        valda << (v.tid ? QStringLiteral("p.tidsrank") : QStringLiteral("p.pvalue"));
    }
    if (v.ar(Tid)) {
        kol << Kolumn{Kolumn::Tid, 0, false, QStringLiteral("Tid")};
        valda << QStringLiteral("p.tid");
    }
    if (v.ar(Plac)) {
        kol << Kolumn{Kolumn::Plac, 0, false, QStringLiteral("Plac")};
        valda << QStringLiteral("p.plac");
    }
    if (v.ar(TidsPlac)) {
        kol << Kolumn{Kolumn::TidsPlac, 0, false, QStringLiteral("Tidsplac")};
        valda << QStringLiteral("p.tidsplac");
    }
    // The sheet column, counted from 1, of the first variable: with Ranktal and Plac added to the
    // four fixed columns it is 7.
    const int forstaVariabel = int(kol.size()) + 1; // a: the race id is position 0
    QList<int> variabler;
    // A variable ticked in both forms turns up twice; the second time is passed over, since
    // getptyp has told of both. Its plain column comes directly before its percent column, which
    // the row loop relies on to read p.v once. The limit 1 to 99 also keeps the id inside the 100
    // places of summor.
    for (int i = AntalFasta; i < v.poster.size(); ++i) {
        const int id = v.varid[i];
        if (!v.bock[i] || variabler.contains(id) || id < 1 || id > 99)
            continue;
        variabler << id;
        valda << QStringLiteral("p.v%1").arg(id); // 1..99 only
        const int typ = getptyp(v, id);
        const QString titel = dm.getvariabelnamn(id);
        if (typ == 1 || typ == 3 || !v.procent)
            kol << Kolumn{Kolumn::Variabel, id, false, titel};
        if (v.procent && (typ == 2 || typ == 3))
            kol << Kolumn{Kolumn::Variabel, id, true, titel + QStringLiteral("_P")};
    }

    // A condition with a question mark adds its value to varden at the same point. The ones after
    // the filters have no placeholder, so they can stand in any order.
    QStringList villkor{QStringLiteral("t.datum >= ?"), QStringLiteral("t.datum <= ?")};
    QVariantList varden{v.from.toString(QStringLiteral("yyyy-MM-dd")), v.tom.toString(QStringLiteral("yyyy-MM-dd"))};
    const std::pair<const char *, QString> lika[] = {
        {"t.bana", v.bana}, {"t.lopp", v.lopp}, {"t.startsatt", v.startsatt}, {"t.distans", v.distans}};
    for (const auto &[k, x] : lika)
        if (!x.isEmpty()) {
            villkor << QString::fromLatin1(k) + QStringLiteral(" = ?");
            varden << x;
        }
    if (v.ingaRamlopp)
        villkor << QStringLiteral("(t.v5 >= 1 OR t.v75 >= 1)");
    // A start lacking one chosen variable is dropped whole. Its NULL would otherwise be read as 0
    // and pull the fit.
    for (int id : variabler)
        villkor << QStringLiteral("p.v%1 IS NOT NULL").arg(id);
    if (v.ar(TidsPlac))
        villkor << QStringLiteral("p.tidsplac IS NOT NULL");
    // A NULL placing fails this comparison too, so missing and empty placings are both left out.
    if (v.ar(Plac))
        villkor << QStringLiteral("p.plac <> ''");
    const QString where = QStringLiteral(" FROM tvl t JOIN prog p ON p.tvlid = t.id WHERE ") + villkor.join(QStringLiteral(" AND "));
    // The SELECT of the starts shares this condition text and its values. The formulas reach rows
    // worked out from n, so with other conditions there they would miss the regression block.
    const int n = db.scalar(QStringLiteral("SELECT COUNT(*)") + where, varden).toInt();

    // Six fixed columns and three variable columns give sheetKol 9, F 10 (the first column after
    // them), a 7 and k 3, the number of variable columns.
    const int sheetKol = int(kol.size());   // F - 1
    const int F = sheetKol + 1;
    const int a = forstaVariabel;
    const int k = F - a;
    // The column of the dependent variable, counted from 1: Plac when the sheet has it, else
    // TidsPlac. In the example with Ranktal and Plac it is 6.
    int y = 0;
    for (int i = 0; i < kol.size(); ++i)
        if (kol[i].slag == Kolumn::Plac || (y == 0 && kol[i].slag == Kolumn::TidsPlac))
            y = i + 1;
    // An upper bound for the width: the two estimate columns stand in F and F + 1.
    const int C = v.skattning ? F + 2 : F;

    QDir().mkpath(mapp);
    Export ut;
    ut.antobs = n;
    ut.xmlfil = QDir(mapp).filePath(namn + QStringLiteral(".xml"));
    SafeSave fil(ut.xmlfil);
    if (!fil.open())
        throw SaveError(fil.errorString());
    auto rad = [&fil](int blanka, const QString &text) {
        fil.write(QByteArray(blanka, ' ') + text.toUtf8() + "\r\n");
    };
    // The row loop advances once per start, n times, which leaves one step for the saving after
    // it.
    progress.start(QStringLiteral(" Antal: %1").arg(n), n + 1);
    const QDateTime nu = Clock::instance().now();
    rad(0, QStringLiteral("<?xml version=\"1.0\"?>"));
    rad(1, QStringLiteral("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""));
    rad(1, QStringLiteral("xmlns:o=\"urn:schemas-microsoft-com:office:office\""));
    rad(1, QStringLiteral("xmlns:x=\"urn:schemas-microsoft-com:office:excel\""));
    rad(1, QStringLiteral("xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\""));
    rad(1, QStringLiteral("xmlns:html=\"http://www.w3.org/TR/REC-html40\">"));
    rad(1, QStringLiteral("<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">"));
    rad(2, QStringLiteral("<Author>Pelmoran</Author>"));
    rad(2, QStringLiteral("<Created>%1</Created>").arg(nu.toString(QStringLiteral("yyyy-MM-dd:hh:mm:ss"))));
    rad(2, QStringLiteral("<Company>Mavrin Data</Company>"));
    rad(2, QStringLiteral("<Version>%1</Version>").arg(escape(dm.version)));
    rad(1, QStringLiteral("</DocumentProperties>"));
    rad(1, QStringLiteral("<OfficeDocumentSettings xmlns=\"urn:schemas-microsoft-com:office:office\">"));
    rad(2, QStringLiteral("<DownloadComponents/>"));
    rad(2, QStringLiteral("<LocationOfComponents HRef=\"file:///D:\\\"/>"));
    rad(1, QStringLiteral("</OfficeDocumentSettings>"));
    rad(1, QStringLiteral("<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">"));
    rad(2, QStringLiteral("<WindowHeight>12525</WindowHeight>"));
    rad(2, QStringLiteral("<WindowWidth>15195</WindowWidth>"));
    rad(2, QStringLiteral("<WindowTopX>480</WindowTopX>"));
    rad(2, QStringLiteral("<WindowTopY>120</WindowTopY>"));
    rad(2, QStringLiteral("<ProtectStructure>False</ProtectStructure>"));
    rad(2, QStringLiteral("<ProtectWindows>False</ProtectWindows>"));
    rad(1, QStringLiteral("</ExcelWorkbook>"));
    rad(1, QStringLiteral("<Styles>"));
    rad(2, QStringLiteral("<Style ss:ID=\"Default\" ss:Name=\"Normal\">"));
    rad(3, QStringLiteral("<Alignment ss:Vertical=\"Bottom\"/>"));
    rad(3, QStringLiteral("<Borders/>"));
    rad(3, QStringLiteral("<Font/>"));
    rad(3, QStringLiteral("<Interior/>"));
    rad(3, QStringLiteral("<NumberFormat/>"));
    rad(3, QStringLiteral("<Protection/>"));
    rad(2, QStringLiteral("</Style>"));
    // Two decimals, for the estimate cells.
    rad(2, QStringLiteral("<Style ss:ID=\"s24\">"));
    rad(3, QStringLiteral("<NumberFormat ss:Format=\"Fixed\"/>"));
    rad(2, QStringLiteral("</Style>"));
    rad(1, QStringLiteral("</Styles>"));
    rad(1, QStringLiteral("<Worksheet ss:Name=\"PlvSql\">"));
    // Titles stand in row 1, starts in rows 2 to n + 1, "Regression" in n + 3, the headings in n +
    // 4 and the five LINEST rows in n + 5 to n + 9. A row added below must raise this count, since
    // Excel does not open a table larger than it declares.
    rad(2, QStringLiteral("<Table ss:ExpandedColumnCount=\"%1\" ss:ExpandedRowCount=\"%2\" x:FullColumns=\"1\"").arg(C).arg(n + 9));
    rad(3, QStringLiteral("x:FullRows=\"1\">"));
    rad(3, QStringLiteral("<Column ss:Width=\"53.25\"/>"));
    // Escaped, because a variable's name comes from the database and an "&" or "<" in it would
    // break the XML.
    auto strang = [](const QString &t) {
        return QStringLiteral("<Cell><Data ss:Type=\"String\">%1</Data></Cell>").arg(escape(t));
    };
    rad(3, QStringLiteral("<Row>"));
    for (const Kolumn &c : kol)
        rad(4, strang(c.titel));
    if (v.skattning) {
        rad(4, strang(QStringLiteral("Skattning")));
        rad(4, strang(QStringLiteral("Skattning2")));
    }
    rad(3, QStringLiteral("</Row>"));

    // Ordered by p.id, the same order in which the best-ranked start's position is counted below.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + valda.join(u',') + where + QStringLiteral(" ORDER BY p.id"), varden);
    int forra = -1;
    int r = 0, p = 0, r0 = 0;
    QSqlQuery summa;
    // Indexed by variable id; place 0 is unused.
    QList<qint64> summor(100, 0);
    // The sums of each race are read under the walk of the starts.
    const SameSession sessionen(db);
    while (sessionen.next(q)) {
        ++r;
        const int tvlid = q.value(0).toInt();
        // A change of race id renews the sums, p and r0. They fit a race's rows as long as those
        // rows follow one another.
        if (tvlid != forra) {
            forra = tvlid;
            // Cleared first, so a race without a row in tvlsum gets zeros and not the sums of the
            // race before.
            std::fill(summor.begin(), summor.end(), 0);
            QSqlQuery s = db.exec(QStringLiteral("SELECT * FROM tvlsum WHERE id = ?"), {tvlid});
            if (s.next())
                for (int id : variabler)
                    summor[id] = s.value(QStringLiteral("s%1").arg(id)).toLongLong();
            if (v.skattning) {
                // getrank1nr: the race's best-ranked start among those with every chosen variable.
                QStringList ej;
                for (int id : variabler)
                    ej << QStringLiteral("v%1 IS NOT NULL").arg(id);
                QSqlQuery b = db.exec(QStringLiteral("SELECT pvalue, v25 FROM prog WHERE tvlid = ?")
                                          + (ej.isEmpty() ? QString() : QStringLiteral(" AND ") + ej.join(QStringLiteral(" AND ")))
                                          + QStringLiteral(" ORDER BY id"),
                                      {tvlid});
                // The lowest pvalue above 0 is best and lower odds settle a tie: of two starts
                // with 1.2, the one with odds 30 goes before the one with 45. p keeps its position
                // in the race, counted from 1.
                double bast = 99, bastOdds = 999;
                int pos = 0;
                p = 0;
                while (b.next()) {
                    ++pos;
                    const double pv = b.value(0).toDouble();
                    const double o = b.value(1).toDouble();
                    if (pv > 0 && (pv < bast || (pv == bast && o < bastOdds))) {
                        bast = pv;
                        bastOdds = o;
                        p = pos;
                    }
                }
                // No start with a ranking value: the race's own first row.
                if (p == 0)
                    p = 1;
                // The number of the race's first start among all starts, so p + r0 - 1 is the
                // number of the best-ranked one.
                r0 = r;
            }
            progress.setText(QStringLiteral(" %1 %2 %3")
                                 .arg(q.value(1).toDate().toString(QStringLiteral("yyyy-MM-dd")), q.value(2).toString(),
                                      q.value(3).toString()));
        }
        rad(3, QStringLiteral("<Row>"));
        // Starts at 1, since position 0 of the selection is the race id.
        int kolumn = 1; // selection column
        for (const Kolumn &c : kol) {
            QString varde;
            bool tal = true;
            switch (c.slag) {
            case Kolumn::Datum:
                varde = q.value(kolumn).toDate().toString(QStringLiteral("yyyy-MM-dd"));
                tal = false;
                break;
            case Kolumn::Bana: {
                varde = q.value(kolumn).toString();
                tal = !varde.isEmpty() && numerisk2(varde);
                break;
            }
            case Kolumn::Lopp:
            case Kolumn::Spar:
                varde = QString::number(q.value(kolumn).toInt());
                break;
            case Kolumn::Ranktal:
            case Kolumn::TidsPlac:
                varde = siffror(q.value(kolumn).toDouble(), 2);
                break;
            case Kolumn::Tid: {
                varde = q.value(kolumn).toString().trimmed();
                // A time that is not a number goes into a String cell as it stands; Excel does not
                // accept such text in a Number cell.
                tal = !varde.isEmpty() && numerisk2(varde);
                if (tal)
                    varde = talText(varde);
                break;
            }
            case Kolumn::Plac: {
                // The fit needs a number: "1" becomes dm.placvinnare, another number keeps its
                // value, and "0" or a text becomes dm.oplacerad.
                const QString pl = q.value(kolumn).toString().trimmed();
                int x = dm.oplacerad;
                if (numerisk(pl) && pl != QLatin1String("0"))
                    x = pl == QLatin1String("1") ? dm.placvinnare : int(texttilltal(pl));
                varde = QString::number(x);
                break;
            }
            case Kolumn::Variabel: {
                qint64 x = q.value(kolumn).toLongLong();
                // These two variables are exported without their sign.
                if (c.varid == 63 || c.varid == 64)
                    x = std::llabs(x);
                // A value of 25 in a race with the sum 200 gives 12.5. Without a sum above 0 the
                // value itself is written, which avoids dividing by zero.
                if (c.procent)
                    varde = summor[c.varid] > 0 ? siffror(double(x) / double(summor[c.varid]) * 100, 1) : QString::number(x);
                else
                    varde = QString::number(x);
                break;
            }
            }
            rad(4, QStringLiteral("<Cell><Data ss:Type=\"%1\">%2</Data></Cell>")
                       .arg(tal ? QStringLiteral("Number") : QStringLiteral("String"), escape(varde)));
            // Both forms of a variable read one selection column.
            const bool nastaSamma = &c != &kol.last() && c.slag == Kolumn::Variabel && !c.procent
                                    && (&c + 1)->slag == Kolumn::Variabel && (&c + 1)->varid == c.varid;
            // For a variable in both forms the plain cell leaves the position alone and the
            // percent cell after it moves on. An extra step here would shift the values of the
            // remaining columns.
            if (!nastaSamma)
                ++kolumn;
        }
        if (v.skattning) {
            // Offsets from this cell, in sheet row r + 1 and column F, to the intercept in row n +
            // 5 and column k + 1. With n 20, r 1, F 10 and k 3, A is 23 (row 2 to 25) and B is 6
            // (column 10 to 4).
            const int A = n + 4 - r;
            const int B = F - k - 1;
            QString f = QStringLiteral("=R[%1]C[-%2]").arg(A).arg(B);
            // LINEST gives its coefficients with the last variable first. In the example i = 1
            // multiplies column 3 of the block by the first variable in column 7, and i = 3
            // multiplies column 1 by the last in column 9.
            for (int i = 1; i <= k; ++i)
                f += QStringLiteral("+R[%1]C[-%2]*RC[-%3]").arg(A).arg(B + i).arg(k - i + 1);
            rad(4, QStringLiteral("<Cell ss:StyleID=\"s24\" ss:Formula=\"%1\"><Data").arg(f));
            rad(4, QStringLiteral("ss:Type=\"Number\"></Data></Cell>"));
            // Rows from this start to the race's best-ranked one: r0 11, p 3 and r 15 give -2,
            // from sheet row 16 to 14. Skattning2 is the estimate less that start's estimate plus
            // 1, so the best-ranked start itself gets 1.
            const int D = p + r0 - 1 - r;
            rad(4, QStringLiteral("<Cell ss:StyleID=\"s24\" ss:Formula=\"=RC[-1]-R[%1]C[-1]+1\"><Data ss:Type=\"Number\"></Data></Cell>")
                       .arg(D));
        }
        rad(3, QStringLiteral("</Row>"));
        progress.advance();
    }

    // The index skips row n + 2, which keeps an empty row between the starts and the regression.
    rad(1, QStringLiteral("<Row ss:Index=\"%1\">").arg(n + 3));
    rad(4, strang(QStringLiteral("Regression")));
    rad(3, QStringLiteral("</Row>"));
    rad(3, QStringLiteral("<Row>"));
    // From the last variable back to the first, then B0, to match the order of LINEST's columns
    // below.
    for (qsizetype i = kol.size() - 1; i >= a - 1; --i)
        rad(4, strang(kol[i].titel));
    rad(3, strang(QStringLiteral("B0")));
    rad(3, QStringLiteral("</Row>"));
    // The fit's five rows by k + 1 columns, each cell its own element of
    // LINEST: an array range (ss:ArrayRange) is filled by one spreadsheet
    // program and left as a single value by another, while INDEX over LINEST
    // gives every program the whole block.
    const QString linest = QStringLiteral("LINEST(R2C%1:R%2C%1,R2C%3:R%2C%4,TRUE,TRUE)")
                               .arg(y)
                               .arg(n + 1)
                               .arg(a)
                               .arg(a + k - 1);
    // With n 20, y 6, a 7 and k 3 the text is LINEST(R2C6:R21C6,R2C7:R21C9,TRUE,TRUE). Its first
    // row, the coefficients, must land in row n + 5, where the estimate formulas look for it.
    for (int i = 1; i <= 5; ++i) {
        rad(3, QStringLiteral("<Row>"));
        for (int j = 1; j <= k + 1; ++j)
            rad(4, QStringLiteral("<Cell ss:Formula=\"=INDEX(%1,%2,%3)\"><Data ss:Type=\"Number\"></Data></Cell>")
                       .arg(linest)
                       .arg(i)
                       .arg(j));
        rad(3, QStringLiteral("</Row>"));
    }
    rad(2, QStringLiteral("</Table>"));
    rad(2, QStringLiteral("<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">"));
    rad(3, QStringLiteral("<PageSetup>"));
    rad(4, QStringLiteral("<PageMargins x:Bottom=\"0.984251969\" x:Left=\"0.78740157499999996\""));
    rad(5, QStringLiteral("x:Right=\"0.78740157499999996\" x:Top=\"0.984251969\"/>"));
    rad(3, QStringLiteral("</PageSetup>"));
    rad(3, QStringLiteral("<Selected/>"));
    rad(3, QStringLiteral("<Panes>"));
    rad(4, QStringLiteral("<Pane>"));
    rad(5, QStringLiteral("<Number>3</Number>"));
    rad(5, QStringLiteral("<ActiveRow>1</ActiveRow>"));
    rad(5, QStringLiteral("<ActiveCol>1</ActiveCol>"));
    rad(4, QStringLiteral("</Pane>"));
    rad(3, QStringLiteral("</Panes>"));
    rad(3, QStringLiteral("<ProtectObjects>False</ProtectObjects>"));
    rad(3, QStringLiteral("<ProtectScenarios>False</ProtectScenarios>"));
    rad(2, QStringLiteral("</WorksheetOptions>"));
    rad(1, QStringLiteral("</Worksheet>"));
    rad(0, QStringLiteral("</Workbook>"));
    // Comes before the list file, so a workbook that could not be saved leaves no new list file
    // behind.
    if (!fil.commit())
        throw SaveError(fil.errorString());

    // The list file: the workbook's path up to its first ".", then ".txt".
    const QString bas = ut.xmlfil.left(ut.xmlfil.indexOf(QLatin1Char('.'), ut.xmlfil.lastIndexOf(QLatin1Char('/'))));
    // The search starts at the last slash, so a "." in a folder name does not cut the path.
    ut.txtfil = bas + QStringLiteral(".txt");
    SafeSave::saveBytesOrThrow(ut.txtfil, clist(v, n));
    progress.finish();
    return ut;
}

// Finds the equation only within the active group and dependent variable; without a match it
// returns false and leaves v unchanged.
bool taover(const Tdm &dm, int mlrid, Val &v)
{
    const Db &db = dm.db();
    QSqlQuery h = db.exec(QStringLiteral("SELECT berakfromdatum, beraktomdatum, dagensdatum, startsatt, distans, bortdivision "
                                         "FROM mlr WHERE id = ? AND ekvgrp = ? AND typ = ?"),
                          {mlrid, dm.ekvgrp, dm.beroende});
    if (!h.next())
        return false;
    // Both are set before initclist builds the list: a term in percent form needs a "_P" item to
    // tick. The lines after the call replace its default dates and filters.
    v.procent = true;
    v.tid = dm.beroende != 1;
    initclist(dm, v);
    v.from = h.value(0).toDate();
    // The period ends today when dagensdatum is 1 or the row has no valid end date.
    v.tom = h.value(2).toInt() == 1 || !h.value(1).toDate().isValid() ? Clock::instance().today() : h.value(1).toDate();
    const QString starts = h.value(3).toString(), dist = h.value(4).toString();
    v.startsatt = starts == QLatin1String("A") || starts == QLatin1String("V") ? starts : QString();
    // The filter text and its combo position are kept in step: 0 no choice, 1 "A", 2 "V".
    v.comboIndex[2] = v.startsatt.isEmpty() ? 0 : (starts == QLatin1String("A") ? 1 : 2);
    static const QStringList distanser{QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("S")};
    v.distans = distanser.contains(dist) ? dist : QString();
    // indexOf gives -1 for an unknown letter, so the position becomes 0, no choice; "L" gives 3.
    v.comboIndex[3] = int(distanser.indexOf(dist)) + 1;
    // Without a "U" among the divisions left out, the value already in v stays.
    if (h.value(5).toString().contains(QLatin1Char('U')))
        v.ingaRamlopp = true;
    QSqlQuery t = db.exec(QStringLiteral("SELECT varid, proc FROM mlrrad WHERE mlrid = ? AND varid > 0"), {mlrid});
    // Each term ticks its variable's item in its form, found by the variable
    // and not by a position that holds only for a catalogue without gaps.
    while (t.next())
        for (int i = AntalFasta; i < v.poster.size(); ++i)
            if (v.varid[i] == t.value(0).toInt() && v.procentpost[i] == (t.value(1).toString() == QLatin1String("P")))
                v.bock[i] = true;
    return true;
}

// Reads back what clist wrote. With fewer than eleven lines it returns false and leaves v and
// antobs unchanged.
bool loadclist(const Tdm &dm, const QByteArray &text, Val &v, int &antobs)
{
    QStringList rader = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString &r : rader)
        r.remove(QLatin1Char('\r'));
    if (rader.size() < 11)
        return false;
    // Line 8 decides the list: the ticks are read against the list it builds.
    v.procent = rader[7] == QLatin1String("P");
    v.tid = rader[8] != QLatin1String("P");
    initclist(dm, v);
    // The catalogue may have changed since the text was saved: ticks beyond the list are ignored,
    // and items beyond the ticks keep what initclist gave them.
    for (int i = 0; i < rader[0].size() && i < v.bock.size(); ++i)
        v.bock[i] = rader[0][i] == QLatin1Char('1');
    // An empty date line keeps today's date from initclist.
    if (!rader[1].isEmpty())
        v.from = QDate::fromString(rader[1], Qt::ISODate);
    if (!rader[2].isEmpty())
        v.tom = QDate::fromString(rader[2], Qt::ISODate);
    // Only the positions are read back; bana, lopp, startsatt and distans stay empty, as initclist
    // left them. A line that is not a number gives 0.
    for (int i = 0; i < 4; ++i)
        v.comboIndex[i] = rader[3 + i].toInt();
    v.ingaRamlopp = rader[9] == QLatin1String("1");
    bool ok = false;
    // A count that cannot be read becomes 0 and does not fail the loading.
    const int n = rader[10].toInt(&ok);
    antobs = ok ? n : 0;
    return true;
}

} // namespace RegressionExport
