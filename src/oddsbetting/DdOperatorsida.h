#pragma once

#include <QString>
#include <QUrl>

// The pool operator's daily-double odds page of a race day.

// The operator's track code: the combined two-track days "S/J", "S/Å" and
// "S/B" are "Xa"; another two-letter code keeps its first letter and gets its
// second in lower case ("BS" → "Bs"); longer or shorter codes stay as they are.
QString ddbankod(const QString &bana);

// The page of the daily double (`ddtyp` 1) or the lunch double (2) of
// `datum` ("yyyy-mm-dd") at `bana` on the operator's host `bas`; an empty
// QUrl when `bas` is no web address.
QUrl ddoddsadress(const QUrl &bas, const QString &datum, const QString &bana, int ddtyp);
