#include "ResultFiles.h"

#include "OddsFile.h"
#include "RaceDayRecords.h"
#include "TableLayout.h"
#include "UnitLib.h"
#include "WeekList.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

namespace {

// What is wrong with one line; the reader adds where.
struct LineError
{
    QString what;
};

[[noreturn]] void fel(const QString &what)
{
    throw LineError{what};
}

QString citat(const QString &rad)
{
    constexpr int Langst = 60;
    return rad.size() <= Langst ? rad : rad.left(Langst) + QStringLiteral("…");
}

bool baraSiffror(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A date of six or eight digits, as the result file writes it, to "yyyy-mm-dd".
QString filDatum(const QString &falt)
{
    if (!baraSiffror(falt) || (falt.size() != 6 && falt.size() != 8))
        fel(QStringLiteral("'%1' är inget datum").arg(falt));
    const QString d = datumtext(falt);
    if (!isoDatum(d).isValid())
        fel(QStringLiteral("'%1' är inget datum").arg(falt));
    return d;
}

QString isoFalt(const QString &falt)
{
    if (falt.size() != 10 || !isoDatum(falt).isValid())
        fel(QStringLiteral("'%1' är inget datum").arg(falt));
    return falt;
}

QVariant heltal(const QString &falt)
{
    try {
        return columnValue(TableLayout::Integer, falt);
    } catch (const BadValue &e) {
        fel(QString::fromUtf8(e.what()));
    }
}

// Odds, bet shares, counts and payouts: empty, or a whole number from 0 up
// to what their INT column holds (`storst`); anything else would fail in the
// store, or store a negative odds as if it were one.
QVariant belopp(const QString &falt, const char *vad, qlonglong storst = 2147483647)
{
    const QVariant v = heltal(falt);
    if (!v.isNull() && (v.toLongLong() < 0 || v.toLongLong() > storst))
        fel(QStringLiteral("%1 '%2' ligger utanför 0–%3").arg(QString::fromUtf8(vad), trimBlank(falt)).arg(storst));
    return v;
}

int nummer(const QString &falt, const char *vad)
{
    const QVariant v = heltal(falt);
    if (v.isNull() || v.toLongLong() < 1 || v.toLongLong() > 99)
        fel(QStringLiteral("%1 '%2' saknas eller är ogiltigt").arg(QString::fromUtf8(vad), falt));
    return v.toInt();
}

QString text(const QString &falt, int langst, const char *vad)
{
    if (falt.size() > langst)
        fel(QStringLiteral("%1 '%2' är längre än %3 tecken").arg(QString::fromUtf8(vad), falt).arg(langst));
    return falt;
}

QString bana(const QString &falt)
{
    if (falt.isEmpty())
        fel(QStringLiteral("bankod saknas"));
    // A track code is letters and the signs of combined tracks: a blank of
    // any kind (a no-break space), or a character that shows nothing, would
    // make "S" and "S " two tracks, and a start given twice go unseen.
    for (const QChar c : falt)
        if (c.isSpace() || c.category() == QChar::Other_Format || c.category() == QChar::Other_Control || c.isNonCharacter())
            fel(QStringLiteral("bankoden '%1' innehåller tecknet U+%2, som inte hör hemma i en bankod")
                    .arg(falt, QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
    return text(falt, 5, "bankoden");
}

// A payout field: empty or a whole number its column holds, kept as its text.
QString utdelning(const QString &falt)
{
    belopp(falt, "utdelningen");
    return falt;
}

void krav(const RecordFields &f, int antal)
{
    if (f.count() < antal)
        fel(QStringLiteral("raden är ofullständig"));
}

// Every field of a start ends with ";": text after the last one is a field cut short.
void helaFalt(const QString &rest)
{
    if (!trimBlank(rest.mid(rest.lastIndexOf(u';') + 1)).isEmpty())
        fel(QStringLiteral("raden är avkortad"));
}

// The text after the `n`th ";" of `s`; `found` is false when `s` has fewer.
QString efterSemikolon(const QString &s, int n, bool *found = nullptr)
{
    qsizetype i = -1;
    for (int k = 0; k < n; ++k) {
        i = s.indexOf(u';', i + 1);
        if (i < 0) {
            if (found)
                *found = false;
            return {};
        }
    }
    if (found)
        *found = true;
    return s.mid(i + 1);
}

// A last field written as the rest of a line: blanks and one closing ";" removed.
QString resten(QString s)
{
    s = trimBlank(s);
    if (s.endsWith(u';'))
        s.chop(1);
    return trimBlank(s);
}

QString banforh(const QString &s)
{
    return text(resten(s), 5, "banförhållandet");
}

// ---- day's result file ----

ResultRecord startRad(const QString &rad)
{
    const RecordFields f(rad.mid(2));
    krav(f, 7);
    helaFalt(rad);
    ResultRecord r;
    r.kind = ResultRecord::Start;
    ResultStart &s = r.start;
    s.datum = filDatum(f.at(0));
    s.bana = bana(f.at(1));
    s.lopp = nummer(f.at(2), "loppnumret");
    s.spar = nummer(f.at(3), "spåret");
    s.plac = text(f.at(4), 2, "placeringen");
    const QString tid = f.at(5) == u"&nbsp" ? QString() : f.at(5);
    s.tid = text(tid, 6, "tiden");
    s.odds = belopp(f.at(6), "oddset");
    if (f.count() > 7) {
        krav(f, 10);
        s.andelar = true;
        s.streckrank = belopp(f.at(7), "streckplaceringen");
        s.streckproc = belopp(f.at(8), "streckprocenten");
        s.antal = belopp(f.at(9), "antalet", 4294967295LL);
    }
    if (f.count() > 10) {
        s.harNotering = true;
        s.notering = text(f.at(10), 80, "noteringen");
    }
    return r;
}

ResultRecord loppRad(const QString &rad)
{
    const QString rest = rad.mid(2);
    const RecordFields f(rest);
    krav(f, 3);
    ResultRecord r;
    r.kind = ResultRecord::Race;
    r.race.datum = filDatum(f.at(0));
    r.race.bana = bana(f.at(1));
    r.race.lopp = nummer(f.at(2), "loppnumret");
    r.race.banforh = banforh(efterSemikolon(rest, 3));
    return r;
}

ResultRecord utdelningRad(const QString &rad)
{
    const QString rest = rad.mid(2);
    const RecordFields f(rest);
    krav(f, 7);
    ResultRecord r;
    r.kind = ResultRecord::Payout;
    ResultPayout &u = r.payout;
    u.datum = filDatum(f.at(0));
    u.bana = bana(f.at(1));
    u.typ = text(f.at(2), 4, "spelformen");
    if (u.typ.isEmpty())
        fel(QStringLiteral("spelform saknas"));
    u.ratt7 = utdelning(f.at(3));
    u.ratt6 = utdelning(f.at(4));
    u.ratt5 = utdelning(f.at(5));
    u.ratt4 = utdelning(f.at(6));
    // The rest of the line, when anything follows the seventh field.
    QString atta = trimBlank(efterSemikolon(rest, 7));
    if (atta.startsWith(u';'))
        atta.remove(0, 1);
    u.ratt8 = utdelning(resten(atta));
    return r;
}

int struketSpar(const QString &rad)
{
    QString s = resten(rad.mid(1));
    // "D;3;" and "D3" both name post 3.
    if (s.startsWith(u';'))
        s = resten(s.mid(1));
    return nummer(s, "spåret");
}

// ---- month's result file ----

MonthRecord manadLopp(const QString &rad)
{
    const QString rest = rad.mid(1);
    MonthRecord r;
    r.kind = MonthRecord::Race;
    const RecordFields f(rest);
    krav(f, 2);
    r.race.datum = isoFalt(f.at(0));
    r.race.bana = bana(f.at(1));
    const QString efter = efterSemikolon(rest, 2);
    const qsizetype semi = efter.indexOf(u';');
    if (semi < 0) {
        r.race.lopp = nummer(trimBlank(efter), "loppnumret");
    } else {
        r.race.lopp = nummer(trimBlank(efter.left(semi)), "loppnumret");
        r.race.banforh = banforh(efter.mid(semi + 1));
    }
    return r;
}

MonthRecord manadStart(const QString &rad)
{
    const RecordFields f(rad.mid(1));
    krav(f, 7);
    helaFalt(rad);
    MonthRecord r;
    r.kind = MonthRecord::Start;
    MonthStart &s = r.start;
    s.spar = nummer(f.at(0), "spåret");
    s.plac = text(f.at(1), 2, "placeringen");
    s.tid = text(f.at(2) == u"&nbsp" ? QString() : f.at(2), 6, "tiden");
    s.v25 = belopp(f.at(3), "oddset");
    s.v40 = belopp(f.at(4), "streckprocenten");
    s.v39 = belopp(f.at(5), "streckplaceringen");
    s.v28 = belopp(f.at(6), "platsoddset");
    if (f.count() > 7) {
        s.v76 = belopp(f.at(7), "antalet", 4294967295LL);
    } else {
        s.v76 = QVariant();
    }
    return r;
}

MonthRecord manadUtdelning(const QString &rad)
{
    const QString rest = rad.mid(1);
    const RecordFields f(rest);
    krav(f, 5);
    MonthRecord r;
    r.kind = MonthRecord::Payout;
    ResultPayout &u = r.payout;
    u.datum = isoFalt(f.at(0));
    u.bana = bana(f.at(1));
    u.ratt7 = utdelning(f.at(2));
    u.ratt6 = utdelning(f.at(3));
    u.ratt5 = utdelning(f.at(4));
    const QString efter = efterSemikolon(rest, 5);
    const qsizetype semi = efter.indexOf(u';');
    if (semi < 0) {
        u.ratt4 = utdelning(trimBlank(efter));
    } else {
        u.ratt4 = utdelning(trimBlank(efter.left(semi)));
        u.ratt8 = utdelning(resten(efter.mid(semi + 1)));
    }
    return r;
}

QString radfel(int nr, const QString &rad, const QString &what)
{
    return QStringLiteral("rad %1: %2 (%3)").arg(nr).arg(what, citat(rad));
}

// Every line of a result file ends with a line break, the last one too. A
// last line without one is what is left of a cut transfer, and its fragment
// may still read as a record ("D10" cut to "D1" scratches another horse).
void helRad(const MemberLine &line)
{
    if (!line.terminated)
        fel(QStringLiteral("sista raden saknar radslut, filen är ofullständig"));
}

// Each start, race and pool is given once: the writer takes the records one
// after the other, and a second record of the same would silently replace
// what the first said. The key's first line is kept to name it.
class EnGang
{
public:
    void krav(const QString &nyckel, int nr, const QString &vad)
    {
        const auto it = m_sedd.constFind(nyckel);
        if (it != m_sedd.cend())
            fel(QStringLiteral("%1 står redan på rad %2").arg(vad).arg(*it));
        m_sedd.insert(nyckel, nr);
    }

private:
    QHash<QString, int> m_sedd;
};

// The day a day's file name states: "R251215.txt" is 2025-12-15. Empty
// when the name states no day (the century as the file's own dates take it).
QString namnetsDag(const QString &filnamn)
{
    static const QRegularExpression re(QStringLiteral("^R(\\d{6})\\.txt$"));
    const QRegularExpressionMatch m = re.match(filnamn);
    if (!m.hasMatch())
        return QString();
    const QString d = datumtext(m.captured(1));
    return isoDatum(d).isValid() ? d : QString();
}

// The month a month's file name states: "resm2512.txt" is 2025-12 ("yyyy-mm").
QString namnetsManad(const QString &filnamn)
{
    static const QRegularExpression re(QStringLiteral("^resm(\\d{4})\\.txt$"));
    const QRegularExpressionMatch m = re.match(filnamn);
    if (!m.hasMatch())
        return QString();
    const QString d = datumtext(m.captured(1) + QStringLiteral("01"));
    return isoDatum(d).isValid() ? d.left(7) : QString();
}

QString nyckel(const QString &datum, const QString &bana, int lopp = 0, int spar = 0)
{
    return QStringLiteral("%1\t%2\t%3\t%4").arg(datum, versaler(bana)).arg(lopp).arg(spar);
}

} // namespace

ResultListRead readResultList(const QString &text)
{
    ResultListRead r;
    if (const QString tecken = memberTextFault(text); !tecken.isEmpty()) {
        r.error = tecken;
        return r;
    }
    int nr = 0;
    for (const MemberLine &line : splitMemberLines(text)) {
        ++nr;
        const QString d = trimBlank(line.text);
        if (d.isEmpty())
            continue;
        if (d.size() != 10 || !isoDatum(d).isValid()) {
            r.error = radfel(nr, line.text, QStringLiteral("inget datum"));
            break;
        }
        r.dates << d;
    }
    return r;
}

QString resultFileName(const QString &datum)
{
    return QStringLiteral("R") + kortdatum(datum) + QStringLiteral(".txt");
}

QString tillaggskod(const QString &v43)
{
    static const char *const koder[][2] = {{"20", "1"}, {"40", "2"}, {"60", "3"}, {"80", "4"}, {"100", "5"}, {"120", "6"}};
    for (const auto &k : koder)
        if (v43 == QLatin1String(k[0]))
            return QLatin1String(k[1]);
    return v43;
}

ResultFileRead readResultFile(const QString &text, const QString &filnamn)
{
    ResultFileRead r;
    // The file is the day its name states: R251215.txt holding 2025-12-14
    // would put one day's results on the other day's races.
    if (!filnamn.isEmpty()) {
        r.datum = namnetsDag(filnamn);
        if (r.datum.isEmpty()) {
            r.error = QStringLiteral("filnamnet %1 anger inget datum, filen kan inte kontrolleras mot sin dag").arg(filnamn);
            return r;
        }
    }
    // A byte no result file holds (a NUL, a stray byte of a UTF-8 file) refuses it whole.
    if (const QString tecken = memberTextFault(text); !tecken.isEmpty()) {
        r.error = tecken;
        return r;
    }
    bool datumRad = false;
    EnGang enGang;
    int nr = 0;
    // A byte-order mark in front is taken as the odds file takes it.
    for (const MemberLine &line : splitMemberLines(text)) {
        ++nr;
        const QString &rad = line.text;
        if (trimBlank(rad).isEmpty())
            continue;
        try {
            ResultRecord rec;
            switch (rad.at(0).unicode()) {
            case u'P': rec = startRad(rad); break;
            case u'T': rec = loppRad(rad); break;
            case u'U': rec = utdelningRad(rad); break;
            case u'D':
                rec.kind = ResultRecord::Scratched;
                rec.spar = struketSpar(rad);
                break;
            default: fel(QStringLiteral("okänd post"));
            }
            helRad(line);
            if (rec.kind != ResultRecord::Scratched) {
                const QString &datum = rec.kind == ResultRecord::Start ? rec.start.datum
                                       : rec.kind == ResultRecord::Race ? rec.race.datum
                                                                        : rec.payout.datum;
                datumRad = true;
                if (r.datum.isEmpty())
                    r.datum = datum;
                // The day's file is one day's results: its name (or its first line) names the day.
                else if (datum != r.datum)
                    fel(filnamn.isEmpty() ? QStringLiteral("raden gäller %1, filen %2").arg(datum, r.datum)
                                          : QStringLiteral("raden gäller %1, filen %2 gäller %3").arg(datum, filnamn, r.datum));
            }
            if (rec.kind == ResultRecord::Start)
                enGang.krav(nyckel(rec.start.datum, rec.start.bana, rec.start.lopp, rec.start.spar), nr,
                            QStringLiteral("spår %1 i lopp %2 på %3").arg(rec.start.spar).arg(rec.start.lopp).arg(rec.start.bana));
            else if (rec.kind == ResultRecord::Race)
                enGang.krav(QStringLiteral("T") + nyckel(rec.race.datum, rec.race.bana, rec.race.lopp), nr,
                            QStringLiteral("lopp %1 på %2").arg(rec.race.lopp).arg(rec.race.bana));
            else if (rec.kind == ResultRecord::Payout)
                enGang.krav(QStringLiteral("U") + nyckel(rec.payout.datum, rec.payout.bana), nr,
                            QStringLiteral("utdelningen för %1").arg(rec.payout.bana));
            rec.line = nr;
            r.records.append(rec);
        } catch (const LineError &e) {
            r.error = radfel(nr, rad, e.what);
            r.records.clear();
            return r;
        }
    }
    if (!datumRad && r.error.isEmpty()) {
        r.error = QStringLiteral("filen innehåller inga resultat");
        r.records.clear();
    }
    return r;
}

MonthListRead readMonthList(const QString &text)
{
    MonthListRead r;
    if (const QString tecken = memberTextFault(text); !tecken.isEmpty()) {
        r.error = QStringLiteral("Månadslistan: ") + tecken;
        return r;
    }
    int nr = 0;
    for (const MemberLine &line : splitMemberLines(text)) {
        ++nr;
        const QString m = trimBlank(line.text);
        if (m.isEmpty())
            continue;
        if (m.size() != 6 || !baraSiffror(m) || !QDate(m.left(4).toInt(), m.mid(4).toInt(), 1).isValid()) {
            r.error = QStringLiteral("Månadslistan: ") + radfel(nr, line.text, QStringLiteral("ingen månad"));
            break;
        }
        r.months << m;
    }
    return r;
}

QString monthFileName(const QString &entry)
{
    return QStringLiteral("resm") + entry.mid(2) + QStringLiteral(".txt");
}

MonthFileRead readMonthFile(const QString &text, const QString &filnamn)
{
    MonthFileRead r;
    // The file is the month its name states, as a day's file is its day.
    QString namnetsMan;
    if (!filnamn.isEmpty()) {
        namnetsMan = namnetsManad(filnamn);
        if (namnetsMan.isEmpty()) {
            r.error = QStringLiteral("filnamnet %1 anger ingen månad, filen kan inte kontrolleras mot sin månad").arg(filnamn);
            return r;
        }
    }
    if (const QString tecken = memberTextFault(text); !tecken.isEmpty()) {
        r.error = tecken;
        return r;
    }
    EnGang enGang;
    QString aktuellt; // the race of the last T line: its starts are keyed under it
    int nr = 0;
    for (const MemberLine &line : splitMemberLines(text)) {
        ++nr;
        const QString &rad = line.text;
        if (trimBlank(rad).isEmpty())
            continue;
        try {
            if (r.forstaDatum.isEmpty())
                r.forstaDatum = isoFalt(RecordFields(rad.mid(1)).at(0));
            MonthRecord rec;
            switch (rad.at(0).unicode()) {
            case u'T': rec = manadLopp(rad); break;
            case u'P': rec = manadStart(rad); break;
            case u'U': rec = manadUtdelning(rad); break;
            case u'D':
                rec.kind = MonthRecord::Scratched;
                rec.spar = struketSpar(rad);
                break;
            default: fel(QStringLiteral("okänd post"));
            }
            helRad(line);
            // The month's file is one month's results: that of its name (or of its first line).
            const QString datum = rec.kind == MonthRecord::Race ? rec.race.datum
                                  : rec.kind == MonthRecord::Payout ? rec.payout.datum
                                                                    : QString();
            if (!namnetsMan.isEmpty()) {
                for (const QString &d : {r.forstaDatum, datum})
                    if (!d.isEmpty() && d.left(7) != namnetsMan)
                        fel(QStringLiteral("raden gäller %1, filen %2 gäller månaden %3").arg(d, filnamn, namnetsMan));
            } else if (!datum.isEmpty() && datum.left(7) != r.forstaDatum.left(7)) {
                fel(QStringLiteral("raden gäller %1, filen månaden %2").arg(datum, r.forstaDatum.left(7)));
            }
            if (rec.kind == MonthRecord::Race) {
                aktuellt = nyckel(rec.race.datum, rec.race.bana, rec.race.lopp);
                enGang.krav(QStringLiteral("T") + aktuellt, nr,
                            QStringLiteral("lopp %1 på %2 %3").arg(rec.race.lopp).arg(rec.race.bana, rec.race.datum));
            } else if (rec.kind == MonthRecord::Start && !aktuellt.isEmpty()) {
                enGang.krav(QStringLiteral("P") + aktuellt + u'\t' + QString::number(rec.start.spar), nr,
                            QStringLiteral("spår %1 i samma lopp").arg(rec.start.spar));
            } else if (rec.kind == MonthRecord::Payout) {
                enGang.krav(QStringLiteral("U") + nyckel(rec.payout.datum, rec.payout.bana), nr,
                            QStringLiteral("utdelningen för %1 %2").arg(rec.payout.bana, rec.payout.datum));
            }
            rec.line = nr;
            r.records.append(rec);
        } catch (const LineError &e) {
            r.error = radfel(nr, rad, e.what);
            r.records.clear();
            return r;
        }
    }
    if (r.forstaDatum.isEmpty() && r.error.isEmpty()) {
        r.error = QStringLiteral("filen innehåller inga resultat");
        r.records.clear();
    }
    return r;
}
