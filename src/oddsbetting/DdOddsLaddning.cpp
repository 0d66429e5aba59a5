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

// An error page of the web host, or anything else that is no odds file.
bool felsida(const QString &svar, const QString &host)
{
    return !webbfeltext2(svar, host).isEmpty() || !webbfeltext(svar).isEmpty() || svar.trimmed().startsWith(u'<');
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

DdOddsLaddning laddaddodds(Tdm &dm, MemberFiles &files, const Clock &clock, Progress &progress)
{
    DdOddsLaddning r;
    QString svar;
    try {
        svar = files.download(QStringLiteral("ddoddsfil.txt"));
    } catch (const HttpError &) {
        // Not every day has a double, and the window tries again on its timer.
        return r;
    }
    if (svar.isEmpty() || felsida(svar, files.host()))
        return r;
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
