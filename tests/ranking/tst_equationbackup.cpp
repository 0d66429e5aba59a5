#include "Clock.h"
#include "EquationBackup.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The equation backups written as data packets and read back.
class TestEquationBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<QTemporaryDir> m_dir;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    QVariant scalar(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v); }
    QString fil(const char *namn) const { return QDir(m_dir->path()).filePath(QLatin1String(namn)); }

    // Three equations of two groups; values of every kind, empty ones too.
    void fixture()
    {
        for (const char *t : {"mlr", "mlrrad", "ekvgrp"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec("INSERT INTO ekvgrp (id, namn) VALUES (1, 'Standard'), (2, 'Vår & höst \"<ÅÄÖ>\"'), (3, NULL)");
        exec("INSERT INTO mlr (id, typ, startsatt, distans, division, bana, antal, bortfall, fvarde, datum, "
             "berakfromdatum, bortdivision, bortutdelning, ekvgrp, antlopp, snittodds, beraktomdatum, dagensdatum, "
             "berakar, antplats, platsodds) VALUES "
             "(1, 1, 'A', 'K', '1', 'S', 1200, 310, 12.345678901234567, '2024-05-01', '1994-01-01', '_', 0, 1, 980, "
             "57.25, '2024-05-01', 1, NULL, 600, 18.5), "
             "(2, 1, 'V', 'M', 'Z', 'ÅR', 800, NULL, 0.1, '2023-12-24', '2020-01-01', 'U,V', NULL, 1, NULL, NULL, NULL, 0, "
             "NULL, NULL, NULL), "
             "(3, 2, 'Z', 'Z', 'Z', 'Z', 50, 1, 1e-300, NULL, NULL, NULL, NULL, 2, 1, 1.0, NULL, NULL, NULL, 1, 1.0)");
        exec("INSERT INTO mlrrad (id, mlrid, varid, medel, proc, bvarde, varians, tvarde, sign, manuell) VALUES "
             "(1, 1, 0, 4.5, '_', NULL, NULL, NULL, '_', 'A'), "
             "(2, 1, 12, 1234.0625, '_', -0.000123456789012345, 0.0000011, -112.2, '***', 'A'), "
             "(3, 1, 212, 33.3, 'P', 0.5, 0.25, 2.0, '*', 'M'), "
             "(4, 2, 0, 5.25, '_', NULL, NULL, NULL, NULL, 'A'), "
             "(5, 2, 40, 12.0, 'P', 1.5e10, NULL, NULL, NULL, 'A'), "
             "(6, 3, 0, 3.0, '_', NULL, NULL, NULL, '_', 'A')");
    }

    // Every row of the three tables as text, by id.
    QStringList bild() const
    {
        QStringList out;
        for (const char *t : {"ekvgrp", "mlr", "mlrrad"}) {
            QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(t)));
            while (q.next()) {
                QStringList rad{QLatin1String(t)};
                for (int i = 0; i < q.record().count(); ++i)
                    rad << (q.value(i).isNull() ? QStringLiteral("NULL")
                                                : q.value(i).typeId() == QMetaType::Double
                                                      ? QString::number(q.value(i).toDouble(), 'g', 17)
                                                      : q.value(i).toString());
                out << rad.join('|');
            }
        }
        return out;
    }

    QStringList termer(int mlrid) const
    {
        QStringList out;
        QSqlQuery q = db().exec("SELECT varid, proc, bvarde FROM mlrrad WHERE mlrid = ? ORDER BY varid", {mlrid});
        while (q.next())
            out << QStringLiteral("%1%2=%3").arg(q.value(0).toString(), q.value(1).toString(),
                                                 q.value(2).isNull() ? QString() : q.value(2).toString());
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ekvbackup"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("Databasservern svarar inte: ") + e.text()));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        fixture();
    }

    void folderBelowTheProgram()
    {
        Tdm dm(nullptr, QStringLiteral("/opt/pelmoran"));
        QCOMPARE(EquationBackup::mapp(dm), QStringLiteral("/opt/pelmoran/xml/"));
    }

    void roundTripIntoEmptyTables()
    {
        const QStringList fore = bild();
        EquationBackup(*m_dm).skriv(m_dir->path());
        for (const char *f : {"mlr.xml", "mlrrad.xml", "ekvgrp.xml"})
            QVERIFY(QFile::exists(fil(f)));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 3);

        for (const char *t : {"mlr", "mlrrad", "ekvgrp"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        const EquationBackup::Resultat r = EquationBackup(*m_dm).las(m_dir->path());
        QCOMPARE(bild(), fore);
        QCOMPARE(r.huvuden, 3);
        QCOMPARE(r.termer, 6);
        QCOMPARE(r.grupper, 3);
        QCOMPARE(r.nyaId, 0);

        // Read back over the same rows, the tables stay as they are.
        EquationBackup(*m_dm).las(m_dir->path());
        QCOMPARE(bild(), fore);
    }

    void damagedBackupChangesNothing_data()
    {
        QTest::addColumn<QString>("fil");
        QTest::addColumn<QString>("fel");
        QTest::newRow("avkortad mlrrad.xml") << "mlrrad.xml" << "avkortad";
        QTest::newRow("avkortad ekvgrp.xml") << "ekvgrp.xml" << "avkortad";
        QTest::newRow("tom mlr.xml") << "mlr.xml" << "tom";
        QTest::newRow("saknad fil") << "ekvgrp.xml" << "saknas";
        QTest::newRow("fel tal") << "mlr.xml" << "tal";
        QTest::newRow("annan tabells fil") << "mlr.xml" << "bytt";
        QTest::newRow("id två gånger") << "mlrrad.xml" << "dubblett";
    }
    void damagedBackupChangesNothing()
    {
        QFETCH(QString, fil);
        QFETCH(QString, fel);
        EquationBackup(*m_dm).skriv(m_dir->path());
        const QString path = QDir(m_dir->path()).filePath(fil);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        if (fel == "avkortad")
            text.truncate(text.size() * 2 / 3);
        else if (fel == "tom")
            text.clear();
        else if (fel == "tal")
            text.replace("antal=\"1200\"", "antal=\"12x0\"");
        else if (fel == "dubblett")
            text.replace("id=\"5\"", "id=\"4\"");
        if (fel == "saknas") {
            QVERIFY(QFile::remove(path));
        } else if (fel == "bytt") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::copy(QDir(m_dir->path()).filePath("ekvgrp.xml"), path));
        } else {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
            f.close();
        }

        // What the database holds now must survive the failed reading whole.
        exec("DELETE FROM mlr WHERE id = 2");
        exec("UPDATE mlrrad SET bvarde = 99 WHERE id = 2");
        exec("UPDATE ekvgrp SET namn = 'Ändrad' WHERE id = 1");
        const QStringList fore = bild();
        bool kastat = false;
        try {
            EquationBackup(*m_dm).las(m_dir->path());
        } catch (const EquationBackup::Error &e) {
            kastat = true;
            QVERIFY(!e.text().isEmpty());
        }
        QVERIFY(kastat);
        QCOMPARE(bild(), fore);
    }

    // A row the server refuses after every file passed the checks: the
    // heads written before it are taken back too.
    void refusedRowTakesEverythingBack()
    {
        EquationBackup(*m_dm).skriv(m_dir->path());
        QFile f(fil("ekvgrp.xml"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        text.replace("namn=\"Standard\"", "namn=\"" + QByteArray(40, 'x') + "\"");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        exec("DELETE FROM mlrrad");
        exec("DELETE FROM mlr");
        const QStringList fore = bild();
        QVERIFY_THROWS_EXCEPTION(DbError, EquationBackup(*m_dm).las(m_dir->path()));
        QCOMPARE(bild(), fore);
    }

    // Equations changed, added and deleted since the backup.
    void readBackOverLaterChanges()
    {
        EquationBackup(*m_dm).skriv(m_dir->path());
        exec("UPDATE mlrrad SET bvarde = 7 WHERE id = 2");
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (7, 1, 30, '_', 'A')"); // a term added to 1
        exec("INSERT INTO mlr (id, typ, startsatt, distans, division, bana, bortdivision, ekvgrp) "
             "VALUES (4, 1, 'A', 'L', 'Z', 'Z', '_', 1)"); // a new equation
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (8, 4, 0, '_', 'A')");
        exec("DELETE FROM mlrrad WHERE mlrid = 2");
        exec("DELETE FROM mlr WHERE id = 2"); // a deleted one

        const EquationBackup::Resultat r = EquationBackup(*m_dm).las(m_dir->path());
        QCOMPARE(r.nyaId, 0);
        // Equation 1 is as it was backed up, without the term added since.
        QCOMPARE(termer(1), (QStringList{"0_=", "12_=-0.000123456789012345", "212P=0.5"}));
        // The new one stays; the deleted one is back under its id.
        QCOMPARE(termer(4), QStringList{"0_="});
        QCOMPARE(scalar("SELECT bortdivision FROM mlr WHERE id = 2").toString(), QStringLiteral("U,V"));
        QCOMPARE(termer(2), (QStringList{"0_=", "40P=1.5e+10"}));
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr").toInt(), 4);
    }

    // An id given to another equation after a deletion is not written over:
    // the backup's equation comes back under a new id with its own terms.
    void reusedIdIsNotWrittenOver()
    {
        EquationBackup(*m_dm).skriv(m_dir->path());
        exec("DELETE FROM mlrrad WHERE mlrid = 3");
        exec("DELETE FROM mlr WHERE id = 3");
        exec("INSERT INTO mlr (id, typ, startsatt, distans, division, bana, bortdivision, ekvgrp) "
             "VALUES (3, 1, 'V', 'L', 'Z', 'Z', '_', 1)");
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) VALUES (6, 3, 0, '_', NULL, 'A'), "
             "(9, 3, 55, '_', 2.5, 'A')");

        const EquationBackup::Resultat r = EquationBackup(*m_dm).las(m_dir->path());
        QCOMPARE(r.nyaId, 1);
        QCOMPARE(scalar("SELECT startsatt FROM mlr WHERE id = 3").toString(), QStringLiteral("V"));
        QCOMPARE(termer(3), (QStringList{"0_=", "55_=2.5"}));
        const int ny = scalar("SELECT id FROM mlr WHERE ekvgrp = 2").toInt();
        QCOMPARE(ny, 4);
        QCOMPARE(termer(ny), QStringList{"0_="});
        QCOMPARE(scalar("SELECT medel FROM mlrrad WHERE mlrid = ?", {ny}).toDouble(), 3.0);
    }

    // A selection refitted under another id since the backup takes the
    // backup's figures; no second head of the same keys comes back.
    void sameKeysUnderAnotherId()
    {
        EquationBackup(*m_dm).skriv(m_dir->path());
        exec("DELETE FROM mlrrad WHERE mlrid = 2");
        exec("DELETE FROM mlr WHERE id = 2");
        exec("INSERT INTO mlr (id, typ, startsatt, distans, division, bana, bortdivision, ekvgrp, antal) "
             "VALUES (6, 1, 'V', 'M', 'Z', 'ÅR', 'U,V', 1, 5)");
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (20, 6, 0, '_', 'A'), (21, 6, 7, '_', 'A')");

        EquationBackup(*m_dm).las(m_dir->path());
        QVERIFY(!scalar("SELECT 1 FROM mlr WHERE id = 2").isValid());
        QCOMPARE(scalar("SELECT antal FROM mlr WHERE id = 6").toInt(), 800);
        QCOMPARE(termer(6), (QStringList{"0_=", "40P=1.5e+10"}));
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr WHERE startsatt = 'V' AND distans = 'M'").toInt(), 1);
    }

    void writingAgainReplacesTheFiles()
    {
        EquationBackup(*m_dm).skriv(m_dir->path());
        exec("DELETE FROM mlrrad WHERE mlrid = 3");
        exec("DELETE FROM mlr WHERE id = 3");
        EquationBackup(*m_dm).skriv(m_dir->path());
        for (const char *t : {"mlr", "mlrrad", "ekvgrp"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        EquationBackup(*m_dm).las(m_dir->path());
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr").toInt(), 2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlrrad").toInt(), 5);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestEquationBackup)
#include "tst_equationbackup.moc"
