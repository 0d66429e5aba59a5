#include "HorseNames.h"

namespace {

bool apostrof(QChar c)
{
    switch (c.unicode()) {
    case u'\'':
    case 0x00B4: // ´
    case u'`':
    case 0x2018: // ‘
    case 0x2019: // ’
    case 0x02BC: // ʼ
        return true;
    default:
        return false;
    }
}

QString vik(const QString &text)
{
    // A soft hyphen or a zero-width character is not seen: no part of a name.
    // It goes before the composition, so that it parts no letter from its mark.
    QString synlig = text;
    synlig.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    const QString nfc = synlig.normalized(QString::NormalizationForm_C);
    QString ut;
    ut.reserve(nfc.size());
    bool blank = false;
    for (const QChar c : nfc) {
        if (c.isSpace() || c.unicode() < 32) {
            blank = !ut.isEmpty();
            continue;
        }
        if (blank) {
            ut += u' ';
            blank = false;
        }
        ut += apostrof(c) ? QChar(u'\'') : c;
    }
    return ut.toCaseFolded();
}

} // namespace

QString horseNameKey(const QString &namn)
{
    const qsizetype landsmarke = namn.indexOf(u'(');
    return vik(landsmarke >= 0 ? namn.left(landsmarke) : namn);
}

bool sameHorseName(const QString &a, const QString &b)
{
    const QString ka = horseNameKey(a);
    return !ka.isEmpty() && ka == horseNameKey(b);
}

QString horseNameText(const QString &text)
{
    return vik(text);
}
