/*
 * Turns compact text rows into played systems with their betting choice, and parses an XML bet
 * file into plain structs that a test can compare with what went in. sampleOf picks a row by bet
 * type and sample splits it into coupons and legs. readBack walks the start elements and keeps
 * attributes as strings, with marks also decoded to post numbers. The two halves share no types.
 */
#pragma once

// Played systems of every V game, as written in the golden bet files under
// tests/systems/data/betfiles, and the reading of a written file back into
// coupons with an XML reader.

#include "PlayedSystemBetFile.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>

namespace BetFileSamples {

// Type | track code | multiplier | reserves (1/0) | coupons, each
// "kupnr:leg;leg;..." with a leg "posts/r1,r2" (reserves may be left out).
inline const char *const rader[] = {
    "V86|S|1|1|3:1,4,12/5,9;2/;3,7/1,0;1,2,3,4,5,6,7,8,9,10,11,12,13,14,15/;6/;8,9/;15/2,3;10,11/"
    "|7:1/;2,3/;4/;5/;6,14/;7/;8/;9/",
    "V75|Å|2|1|1:1,4,12/;5/3,8;2,6/;7/;1,15/;9/;11,13/4,0|2:3/;5,6/;2/;7,8/;15/;9,10/;12/",
    "GS75|S|1|0|4:1,2/7,8;3/;4/;5/;6/;7/;8/|9:9/;10/;11,12/;13/;14/;15/;1/",
    "V65|B|5|1|2:2,5/1,3;8/;6,7,9/;1/;14/;3,4/|5:5/;6/;7/;8/;9/;10,11/",
    "V64|J|10|0|1:1,2,3/;4/;5/;6/;7/;8/|6:12/;13/;14/;15/;1,15/;2/",
    "V5|XX|1|1|8:1/2,0;3,4/;5/;6/;7,8/|11:9,10,11/;12/;13/;14/;15/6,7",
    "V4|J|100|1|1:2,17/;1,20/3,4;5/;6,7,8/|2:18,19,20/;4/1,2;9/;10/",
};

struct Sample
{
    PlayedSystem system;
    BetFileChoice choice;
};

// Splits on |, then on :, ; and /. The first four fields and the colon in each coupon are indexed
// directly, so a row must have them. In the V75 row the first coupon begins 1,4,12/;5/3,8: leg 1
// gets posts 1, 4 and 12 with both reserves 0, leg 2 gets post 5 with r1 = 3 and r2 = 8.
inline Sample sample(const QString &rad)
{
    const QStringList f = rad.split(QLatin1Char('|'));
    Sample s;
    s.system.typ = f[0];
    s.system.bana = f[1];
    s.system.datum = QStringLiteral("2026-12-12");
    s.system.bannamn = QStringLiteral("Solvalla");
    s.choice.betmultiplier = f[2].toInt();
    s.choice.reserves = f[3] == u"1";
    // Coupon ids count from 101 in row order, independent of kupnr, which comes from the row and
    // may skip numbers.
    int id = 100;
    for (int i = 4; i < f.size(); ++i) {
        const QStringList k = f[i].split(QLatin1Char(':'));
        PlayedSystemCoupon c;
        c.id = ++id;
        c.kupnr = k[0].toInt();
        int lopp = 0;
        for (const QString &ben : k[1].split(QLatin1Char(';'))) {
            const QStringList pr = ben.split(QLatin1Char('/'));
            PlayedSystemLeg l;
            l.lopp = ++lopp;
            for (const QString &p : pr[0].split(QLatin1Char(','), Qt::SkipEmptyParts))
                l.posts.push_back(p.toInt());
            // value() gives an empty string past the end of a list, so a leg without a slash, or
            // with nothing after it, ends up with 0 for both reserves.
            const QStringList r = pr.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
            l.r1 = r.value(0).toInt();
            l.r2 = r.value(1).toInt();
            c.legs.push_back(l);
        }
        s.system.coupons.push_back(c);
    }
    return s;
}

// The sample of one bet type.
inline Sample sampleOf(const QString &typ)
{
    for (const char *r : rader)
        if (QString::fromUtf8(r).section(QLatin1Char('|'), 0, 0) == typ)
            return sample(QString::fromUtf8(r));
    // An unknown type gives a sample without coupons, not an error.
    return {};
}

// What a reader finds in a bet file.
struct ReadLeg
{
    QString legno, r1, r2, marks;
    bool hasReserves = false;
    std::vector<int> posts; // decoded from marks
};
struct ReadCoupon
{
    QString element;
    std::vector<std::pair<QString, QString>> attributes; // in file order
    std::vector<ReadLeg> legs;
};
struct ReadFile
{
    QString error; // the reader's complaint; empty for a well-formed file
    std::vector<std::pair<QString, QString>> issuer;
    bool betcoupons = false;
    std::vector<ReadCoupon> coupons;
};

// The character at index i stands for post i + 1, so 0101 gives 2 and 4. Characters other than 1
// count as unmarked.
inline std::vector<int> decode(const QString &marks)
{
    std::vector<int> p;
    for (int i = 0; i < marks.size(); ++i)
        if (marks.at(i) == u'1')
            p.push_back(i + 1);
    return p;
}

// Relies on document order: a leg joins the latest coupon, and one met before the first coupon is
// skipped. Malformed XML ends the loop and sets error, but whatever was read up to then stays in
// the result, so look at error before the coupons.
inline ReadFile readBack(const QString &path)
{
    ReadFile r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("kan inte öppna ") + path;
        return r;
    }
    QXmlStreamReader x(&f);
    // Copies names and values into strings, since the views the reader hands out do not last once
    // it moves on.
    const auto attrs = [&x] {
        std::vector<std::pair<QString, QString>> a;
        for (const QXmlStreamAttribute &at : x.attributes())
            a.emplace_back(at.qualifiedName().toString(), at.value().toString());
        return a;
    };
    while (!x.atEnd()) {
        if (!x.readNext() || x.tokenType() != QXmlStreamReader::StartElement)
            continue;
        const QString n = x.name().toString();
        if (n == u"issuer")
            r.issuer = attrs();
        else if (n == u"betcoupons")
            r.betcoupons = true;
        else if (n == u"leg" && !r.coupons.empty()) {
            ReadLeg l;
            l.legno = x.attributes().value(QStringLiteral("legno")).toString();
            // Tells a missing r1 from an empty one, which the string alone cannot.
            l.hasReserves = x.attributes().hasAttribute(QStringLiteral("r1"));
            l.r1 = x.attributes().value(QStringLiteral("r1")).toString();
            l.r2 = x.attributes().value(QStringLiteral("r2")).toString();
            l.marks = x.attributes().value(QStringLiteral("marks")).toString();
            l.posts = decode(l.marks);
            r.coupons.back().legs.push_back(l);
        } else if (n.endsWith(QLatin1String("Coupon"))) {
            // The suffix match is case-sensitive, so betcoupons is not taken for a coupon.
            ReadCoupon c;
            c.element = n;
            c.attributes = attrs();
            r.coupons.push_back(c);
        }
    }
    if (x.hasError())
        r.error = x.errorString();
    return r;
}

// A missing attribute gives a marker text, so a comparison can tell it from one that is present
// but empty.
inline QString attribute(const std::vector<std::pair<QString, QString>> &a, const QString &name)
{
    for (const auto &[n, v] : a)
        if (n == name)
            return v;
    return QStringLiteral("<saknas>");
}

} // namespace BetFileSamples
