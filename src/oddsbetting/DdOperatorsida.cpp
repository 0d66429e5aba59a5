/*
 * Turns a base address, a race day's date, a track and a double type into the address of the
 * operator's odds page. ddoddsadress checks the base, strips the date to its digits, extends the
 * base's path and writes the query around the code from ddbankod.
 */
#include "DdOperatorsida.h"


QString ddbankod(const QString &bana)
{
    if (bana == QStringLiteral("S/J") || bana == QStringLiteral("S/Å") || bana == QStringLiteral("S/B"))
        return QStringLiteral("Xa");
    if (bana.size() == 2)
        return bana.left(1) + bana.mid(1).toLower();
    return bana;
}

QUrl ddoddsadress(const QUrl &bas, const QString &datum, const QString &bana, int ddtyp)
{
    const QString schema = bas.scheme().toLower();
    if (!bas.isValid() || bas.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        return {};
    QString siffror;
    for (const QChar c : datum)
        if (c.isDigit())
            siffror += c;
    const bool ld = ddtyp == 2;
    QUrl u(bas);
    QString path = u.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    u.setPath(path + QStringLiteral("StartlistServlet"));
    // The operator's page reads its query as written, "sort=" included.
    const QString kod = QString::fromLatin1(QUrl::toPercentEncoding(ddbankod(bana)));
    // The code is percent-encoded before it is joined in, so a letter such as "å" passes the
    // strict parse and no character can start a new parameter.
    u.setQuery(QStringLiteral("datum=") + siffror + QStringLiteral("&bankod=") + kod
                   + (ld ? QStringLiteral("&spelform=LD&startlista=enkel&proposition=enkel&sub_view=ld_odds&lopp=9&sort=")
                         : QStringLiteral("&spelform=DD&startlista=enkel&proposition=enkel&sub_view=dd_odds&lopp=9&sort=")),
               QUrl::StrictMode);
    return u;
}
