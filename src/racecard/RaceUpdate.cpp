#include "RaceUpdate.h"
#include "DatabaseJob.h"

#include "ClientDataSet.h"
#include "DriverFigures.h"
#include "PerRaceSums.h"
#include "Progress.h"
#include "RaceRanking.h"
#include "RaceRanks.h"
#include "RefusedRows.h"
#include "StartListEditor.h"
#include "StartUpdate.h"
#include "Tdm.h"
#include "UnitErrors.h"
#include "Tidsplac.h"
#include "Tstartls.h"
#include "UnitLib.h"
#include "Verklspar.h"
#include "WinChance.h"
#include "Clock.h"

#include <QDate>

namespace {
QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

bool saknas(const QVariant &v)
{
    return v.isNull() || v.toLongLong() == 0;
}
} // namespace

Loppmarken loppmarken(const ClientDataSet &dsprog)
{
    Loppmarken m;
    const int plac = dsprog.fieldIndex(QStringLiteral("plac"));
    const int v72 = dsprog.fieldIndex(QStringLiteral("v72"));
    const int v68 = dsprog.fieldIndex(QStringLiteral("v68"));
    const int v84 = dsprog.fieldIndex(QStringLiteral("v84"));
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        m.resultat = m.resultat || !text(dsprog.value(rad, plac)).trimmed().isEmpty();
        m.utanKuskrank = m.utanKuskrank || saknas(dsprog.value(rad, v72));
        m.utanMtidrank = m.utanMtidrank || saknas(dsprog.value(rad, v68));
        m.utanSpartidrank = m.utanSpartidrank || saknas(dsprog.value(rad, v84));
    }
    return m;
}

namespace {

// One try of the race's unit of work; `commitSkickad` tells whether it came as far as its commit.
QStringList uppdateraLoppet(StartListEditor &editor, Progress &progress, const std::function<void(const QString &)> &visa,
                            int tvlid, const QString &startsatt, const QString &distans, const QString &datum,
                            bool &commitSkickad)
{
    Tdm &dm = editor.dm();
    const Db &db = dm.db();
    ClientDataSet &dstvl = *editor.dsTvl();
    const QString id = QString::number(tvlid);
    const auto &status = visa;
    // The rows its steps pass over, told once the race is stored.
    RefusedRows avvisade(dm);
    // A race that fails is rolled back whole; the data module forgets the
    // copies it touched (the registers, the sums, the drivers' starts).
    Transaction tx(db);
    {
        // The race's starts, all columns, by post.
        ClientDataSet dsprog(db);
        dsprog.setProviderName(QStringLiteral("ProviderProg"));
        dsprog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY spar, id"));
        dsprog.setParams({tvlid});
        dsprog.open();
        dsprog.setApplyOnPost(false);

        // The drivers' starts from kuskdgr days before the race up to it.
        const QDate dag = isoDatum(datum);
        const int forsta = dm.gettvlidfromdatum(sqldatum(dag.addDays(-dm.kuskdgr)));
        QList<int> kuskar;
        if (const Tstartls *lista = editor.startls())
            for (int i = 0; i < lista->Count(); ++i)
                if (lista->GetObject(i)->kusk > 0)
                    kuskar << lista->GetObject(i)->kusk;
        laddakuskstat(dm, forsta, tvlid, kuskar);

        progress.start(QString(), dsprog.recordCount() + 2);
        // The actual posts go into the loaded starts too: the variables read them.
        verklspar(dm, dsprog, startsatt);
        const Loppmarken marken = loppmarken(dsprog);

        const bool alla = !(Clock::instance().today() > dag);
        for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
            dsprog.moveTo(rad);
            uppdatprog(dm, editor.typ(), dsprog, dstvl, alla);
            visa(QStringLiteral(" ") + QString::number(rad + 1));
            progress.advance();
        }
        dm.dskuskstat().close();

        if (marken.utanMtidrank)
            skapamtidrank(dm, id);
        skapapoengrank(dm, id);
        if (marken.utanSpartidrank)
            skapaspartidrank(dm, id);
        dm.vidgasummor(datum, QStringLiteral("1990-01-01"), QStringLiteral(" Öppnar summaregister"), status);
        int first = 0;
        int last = 0;
        dm.getfirstlasttvlid(datum, editor.bana(), first, last);
        if (marken.utanKuskrank)
            skapakuskrank(dm, editor.typText(), first, last);
        summorkvadrater3(dm, tvlid);
        skapaplvodds(dm, id,
                     getmlrid(dm, startsatt, distans, text(dstvl.fieldByName(QStringLiteral("division"))),
                              text(dstvl.fieldByName(QStringLiteral("bana")))));
        skapaSHRank(dm, id);
        skapawinp2(dm, id);
        updv90(dm, editor.typ(), id);
        skapaantalstreckprocent(dm, id);
        progress.advance();
        if (marken.resultat)
            setallstid(dm, id, distans);
        progress.advance();
        commitSkickad = true;
        tx.commit();
    }
    return avvisade.rows;
}

} // namespace

QStringList uppdateravariabler(StartListEditor &editor, Progress &progress, const std::function<void(const QString &)> &status)
{
    Tdm &dm = editor.dm();
    const DatabaseJob jobb(dm, QStringLiteral("uppdateringen av loppets variabler"));
    ClientDataSet &dstvl = *editor.dsTvl();
    const int tvlid = dstvl.asInteger(QStringLiteral("id"));
    const QString startsatt = text(dstvl.fieldByName(QStringLiteral("startsatt")));
    const QString distans = text(dstvl.fieldByName(QStringLiteral("distans")));
    const QString datum = editor.datum();
    auto visa = [&status](const QString &t) {
        if (status)
            status(t);
    };

    ProgressScope slut(progress);
    // A commit whose answer was lost may have stored the race or not. The
    // race is then worked out again from what the server holds: a race that
    // got through writes nothing the second time. When the server cannot be
    // reached for that, whether the race was stored is not known, and the
    // window says so rather than a failure.
    QStringList refused;
    bool obesvarat = false;
    for (int forsok = 1;; ++forsok) {
        bool commitSkickad = false;
        try {
            refused = uppdateraLoppet(editor, progress, visa, tvlid, startsatt, distans, datum, commitSkickad);
            break;
        } catch (const DbError &e) {
            if (!UnitErrors::connectionLost(e) || !(commitSkickad || obesvarat))
                throw;
            obesvarat = true;
            if (forsok >= 2)
                throw DbError(QStringLiteral("Om loppet sparades går inte att avgöra: databasen svarade aldrig på "
                                             "sparandet. Uppdatera variabler igen när förbindelsen är tillbaka.\n")
                                  + e.text(),
                              e.code());
        }
    }
    editor.reloadStarters();
    return refused;
}
