#include "DdOddsLaddning.h"

#include "Clock.h"
#include "DdOddsFile.h"
#include "HttpClient.h"
#include "MemberFiles.h"
#include "OddsImport.h"
#include "Progress.h"
#include "Tdm.h"
#include "UnitLib.h"

namespace {
QString tvasiffror(const QString &s)
{
    return s.size() < 2 ? QStringLiteral("0") + s : s;
}

const QString EjHamtad = QStringLiteral("Dagens dubbel-oddsen hämtades inte: ");

// An error page of the web host, or anything else that is no odds file: what
// the user reads about it.
QString felsida(const QString &svar, const QString &host)
{
    QString fel = webbfeltext(svar);
    if (fel.isEmpty() && svar.trimmed().startsWith(u'<'))
        fel = QStringLiteral("svaret från %1 är ingen oddsfil.").arg(host);
    return fel;
}
} // namespace

QString ddoddstid(const QString &filtid, const QTime &nu)
{
    const QString t = filtid.trimmed();
    const qsizetype kolon = t.indexOf(u':');
    const QString tid = kolon < 0 ? tvasiffror(t) + QStringLiteral(":00")
                                  : tvasiffror(t.left(kolon)) + u':' + tvasiffror(t.mid(kolon + 1));
    const QString klockan = nu.toString(QStringLiteral("HH:mm"));
    return klockan > tid ? klockan : tid;
}

DdOddsLaddning laddaddodds(Tdm &dm, MemberFiles &files, const Clock &clock, Progress &progress, const DdVald &vald)
{
    DdOddsLaddning r;
    QString svar;
    try {
        svar = files.download(QStringLiteral("ddoddsfil.txt"));
    } catch (const HttpError &e) {
        // Not every day has a double: a missing file says nothing, and the
        // window tries again on its timer. A member area without a usable
        // address says nothing either: the window also takes the operator's
        // odds, and the account dialog and the odds loads say what is wrong
        // with the address. Any other failure is said.
        if (!(e.kind() == HttpError::Status && e.status() == 404) && e.kind() != HttpError::BadAddress)
            r.message = EjHamtad + e.text();
        return r;
    }
    // The web host's page for a missing file is a missing file.
    if (svar.isEmpty() || !webbfeltext2(svar, files.host()).isEmpty())
        return r;
    if (const QString fel = felsida(svar, files.host()); !fel.isEmpty()) {
        r.message = EjHamtad + fel;
        return r;
    }
    DdOddsFileContent fil = readDdOddsFile(svar);
    if (!fil.fel.isEmpty()) {
        r.message = QStringLiteral("Dagens dubbel-oddsen sparades inte: ") + fil.fel;
        return r;
    }
    const QString idag = sqldatum(clock.today());
    // Yesterday's file may still lie on the server: it is not read at all.
    if (fil.heads.isEmpty() || fil.heads.first().datum < idag)
        return r;
    r.funnen = true;
    r.ddtid = ddoddstid(fil.tid, clock.now().time());
    fil.tid = r.ddtid;
    QList<DdOddsHead> aktuella;
    for (const DdOddsHead &h : std::as_const(fil.heads)) {
        if (!vald.bana.isEmpty() && h.datum == vald.datum && h.typ == vald.typ
            && h.bana.trimmed().compare(vald.bana.trimmed(), Qt::CaseInsensitive) == 0)
            r.ddoms = QString::number(h.oms);
        if (h.datum < idag)
            r.funnen = false;
        else
            aktuella.append(h);
    }
    fil.heads = aktuella;
    const DdOddsImportResult s = sparaddodds(dm, fil, progress);
    if (!s.ok) {
        r.funnen = false;
        r.message = s.message;
        return r;
    }
    r.heads = s.heads;
    return r;
}
