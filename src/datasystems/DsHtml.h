#pragma once

#include "DsTypes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The data system published as two static pages that link to each other:
// the coupon page (heading, frame by groups, guarantee texts, every coupon)
// and the frame page (the same without the coupons). Every text from the
// system or the user is escaped; the pages are HTML 4.01 Transitional,
// declared as iso-8859-1, one element per line ended by CR LF.
namespace ds {

struct HtmlVillkor
{
    QStringList namn; // the names of the condition's horses or drivers
    int min = 0, max = 0;
};

struct HtmlSystem
{
    QString typ, datum, bana, bannamn, kr;
    int loppant = 0;
    // The combo boxes' numbers: groups A..D least and most, front and back least and most.
    std::array<int, 4> garmin{0, 0, 0, 0}, garmax{8, 8, 8, 8};
    int frammin = 0, frammax = 8, bakmin = 0, bakmax = 8;
    int ranksummin = 0, ranksummax = 0;
    std::vector<HtmlVillkor> villkor;
    // The frame's posts per leg and group, joined by ", ".
    std::array<std::array<QString, 4>, kMaxLegs> systarr2;
    std::vector<Coupon> kuponger;
    QString logo;      // address of the maker's logo
    QString webbplats; // the maker's web address shown in the heading
    // The coupon page's file as the user named it (the frame page is written
    // beside it); empty: the proposed name, the bet type + ".html".
    QString kupongfil;
};

// "Alla rätt om" and the group lines; empty when no group's most is limited.
QStringList htmlGruppRader(const HtmlSystem &s);
QString htmlRanksummaRad(const HtmlSystem &s);
QString htmlFramBakRad(const HtmlSystem &s);
QStringList htmlVillkorRader(const HtmlSystem &s, bool kupongsida);

// The link to the other page: the name of the file written beside this one,
// as written (a file name keeps its case), ready for an href; empty for V86.
QString htmlLank(const QString &typ, const QString &kupongfil, bool kupongsida);

QString kupongSida(const HtmlSystem &s);
QString ramSida(const HtmlSystem &s);

// Beside the chosen coupon page: "<name>ramen.html" and "<name>_kup.skv".
QString ramFilnamn(const QString &kupongfil);
QString kupFilnamn(const QString &kupongfil);

// The page as the 8-bit text it is written in: characters outside the code
// page become character references.
QByteArray htmlBytes(const QString &page);
// Writes the page under a temporary name and renames it over `path`;
// throws std::runtime_error with the system's message when it cannot.
void skrivHtmlFil(const QString &path, const QString &page);

} // namespace ds
