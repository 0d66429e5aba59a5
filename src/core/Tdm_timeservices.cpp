/*
 * Gives the time calculations their tables, conversion factors and SQL statements, each fetched on
 * first use and then kept. The factors are cached in layers, text keys first and number keys and
 * results built on them, and the layers are emptied together when the connection or database
 * changes. Statements are kept prepared between holdTimeStatements(true) and its matching false;
 * outside such a stretch each call runs afresh.
 */
#include "Tdm.h"
#include "TdmHost.h"
#include "Connection.h"
#include "ExactText.h"
#include "PreparedStatements.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

// Takes the member pointer by reference, so the data set made on the first call is stored there
// and reused. One that has been closed is opened again on its next use, which is how
// stangTidkopior and glomomrtabeller get fresh rows read.
ClientDataSet &Tdm::openTimeTable(ClientDataSet *&ds, const char *provider, const char *index)
{
    if (!ds)
        ds = makeDataSet(provider, index);
    if (!ds->isOpen())
        ds->open();
    return *ds;
}

ClientDataSet &Tdm::dsomrspartid() { return openTimeTable(m_dsomrspartid, "ProviderOmrSpar", "typ;dist;spar"); }

ClientDataSet &Tdm::dsutlmtid() { return openTimeTable(m_dsutlmtid, "ProviderUtlMtid", "horseid;datum;bana;lopp"); }

ClientDataSet &Tdm::dsmtidchg() { return openTimeTable(m_dsmtidchg, "ProviderMtidchg", "id"); }

// Leaves m_dsomrspartid open; that one is closed by glomomrtabeller together with the factors.
void Tdm::stangTidkopior()
{
    for (ClientDataSet *ds : {m_dsutlmtid, m_dsmtidchg})
        if (ds && ds->isOpen())
            ds->close();
}

const QHash<QString, double> &Tdm::omrfaktorer()
{
    // A database switch reconnects under the same data module: the factors of the
    // old database must not carry over.
    const QString &koppling = m_db.connectionName();
    if (!m_omrLasta || !sameText(m_omrKopplingKalla, koppling) || !sameText(m_omrDbKalla, aktivdb)) {
        // Built in a local table first: if the query throws, the members are unchanged and the
        // next call tries to load again.
        QHash<QString, double> faktorer;
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT typ, dist, varde FROM omr ORDER BY id"));
        while (q.next()) {
            const QString nyckel = q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
            // The first row of a key is the one a search from the top finds.
            if (!faktorer.contains(nyckel))
                faktorer.insert(nyckel, q.value(2).toDouble());
        }
        m_omrfaktorer = std::move(faktorer);
        m_omrLasta = true;
        m_omrKopplingKalla = koppling;
        m_omrDbKalla = aktivdb;
        // Both are derived from the factors just replaced and would otherwise keep answering for
        // the old database.
        m_omrPerNummer.clear();
        m_omrResultat.clear();
    }
    return m_omrfaktorer;
}

Tdm::OmrResultat &Tdm::omrResultat()
{
    // Called for its side effect: after a database switch it empties m_omrResultat before the
    // reference is handed out.
    omrfaktorer();
    // A bound on what is kept: the texts of a few seasons' times.
    if (m_omrResultat.size() > 200000)
        m_omrResultat.clear();
    return m_omrResultat;
}

double Tdm::omrfaktor(char16_t typ, int klass)
{
    const QHash<QString, double> &faktorer = omrfaktorer();
    // The character goes in the upper 32 bits and klass in the lower. The cast to quint32 keeps a
    // negative klass from spreading into the upper half: -1 fills just the lower 32 bits.
    const quint64 nyckel = (quint64(typ) << 32) | quint32(klass);
    const auto it = m_omrPerNummer.constFind(nyckel);
    if (it != m_omrPerNummer.cend())
        return *it;
    // The text key, such as "A|2", is built only the first time a pair is asked for. A pair
    // without a row gets the neutral factor 1.0, and that answer is remembered too.
    const double f = faktorer.value(QString(QChar(typ)) + QLatin1Char('|') + QString::number(klass), 1.0);
    m_omrPerNummer.insert(nyckel, f);
    return f;
}

void Tdm::glomomrtabeller()
{
    m_omrLasta = false;
    m_omrfaktorer.clear();
    m_omrPerNummer.clear();
    m_omrResultat.clear();
    if (m_dsomrspartid)
        m_dsomrspartid->close();
}

void Tdm::showError(const QString &text) const
{
    if (m_host)
        m_host->showError(text);
}

// The returned query is owned by this object. It is valid until the same SQL text is run again or
// holdTimeStatements is called, so read its rows before either.
QSqlQuery &Tdm::timeStatement(const QString &sql, const QVariantList &values)
{
    if (m_tidsatsHall == 0) {
        auto q = std::make_shared<QSqlQuery>(m_db.exec(sql, values));
        m_tidsatsrader.insert(sql, q);
        return *q;
    }
    m_db.sendWaiting();
    // Outside a unit, a connection the server let go is opened again first.
    m_db.reconnectIfLost();
    const QSqlDatabase d = m_db.database();
    if (!d.isOpen())
        throw Connection::notOpenError(m_db.connectionName());
    // A statement prepared before the connection was opened again belongs to the lost one.
    const quint64 generation = Connection::generation(m_db.connectionName());
    // The generation is read after the reconnect above; read earlier, it could match a statement
    // of the lost connection.
    HeldStatement &slot = m_tidsatser[sql];
    if (!slot.query || slot.generation != generation) {
        auto q = std::make_shared<QSqlQuery>(d);
        q->setForwardOnly(true);
        if (!q->prepare(sql))
            failStatement(m_db.connectionName(), DbError(q->lastError()));
        slot = {q, generation};
    }
    QSqlQuery &q = *slot.query;
    // Ends the previous result of this statement before new values are bound, by position in the
    // order of the question marks.
    q.finish();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        failStatement(m_db.connectionName(), DbError(q.lastError()));
    return q;
}

// A counter, so stretches can nest: true, true, false leaves it at 1 and the statements stay
// prepared; one more false drops them. A surplus false stops at 0. Rows from unheld calls are
// dropped on every call, in both directions.
void Tdm::holdTimeStatements(bool hold)
{
    m_tidsatsHall = std::max(0, m_tidsatsHall + (hold ? 1 : -1));
    m_tidsatsrader.clear();
    if (m_tidsatsHall == 0)
        m_tidsatser.clear();
}
