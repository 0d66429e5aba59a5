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

#include <cstdio>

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
            QFAIL(qPrintable(TestDb::setupFailure(e)));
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
        QCOMPARE(r.aterskapade, 3);
        QCOMPARE(r.nyttId, 0);
        QCOMPARE(r.undantrangda, 0);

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

    // What the database holds after changes made since the backup and a
    // reading back: every backed-up row under its own id, rewritten where it
    // still is and back where it was deleted; rows made since stay, also
    // under an id they were given after a deletion, and the backed-up row
    // then comes back under a new id. `vantat` are the changes the fixture
    // shows afterwards.
    void readBackOverLaterChanges_data()
    {
        QTest::addColumn<QStringList>("andring");
        QTest::addColumn<QStringList>("vantat");
        QTest::addColumn<int>("aterskapade");
        QTest::addColumn<int>("nyttId");
        QTest::addColumn<int>("undantrangda");
        const QString ny4 = "INSERT INTO mlr (id, typ, startsatt, distans, division, bana, bortdivision, ekvgrp, antal) "
                            "VALUES (4, 1, 'A', 'L', 'Z', 'Z', '_', 1, 40)";
        const QString ny4Termer = "INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) "
                                  "VALUES (7, 4, 0, '_', NULL, 'A'), (8, 4, 12, '_', 0.75, 'A')";
        const QString radera2 = "DELETE FROM mlr WHERE id = 2";
        const QString radera2Termer = "DELETE FROM mlrrad WHERE mlrid = 2";
        // Equation 2's keys and excluded classes under a new id.
        const QString samma2 = "INSERT INTO mlr (id, typ, startsatt, distans, division, bana, bortdivision, ekvgrp, antal) "
                               "VALUES (4, 1, 'V', 'M', 'Z', 'ÅR', 'U,V', 1, 5)";

        QTest::newRow("oförändrad") << QStringList{} << QStringList{} << 0 << 0 << 0;
        QTest::newRow("raderad ekvation åter med sitt id och sina termer")
            << QStringList{radera2Termer, radera2} << QStringList{} << 1 << 0 << 0;
        QTest::newRow("ny ekvation står kvar orörd") << QStringList{ny4, ny4Termer} << QStringList{ny4, ny4Termer} << 0 << 0 << 0;
        QTest::newRow("raderad åter bredvid en ny med samma nycklar")
            << QStringList{radera2Termer, radera2, samma2, ny4Termer} << QStringList{samma2, ny4Termer} << 1 << 0 << 0;
        QTest::newRow("ändrat huvud och ändrad term skrivs om på plats")
            << QStringList{"UPDATE mlr SET antal = 5, fvarde = 2, bortdivision = 'K' WHERE id = 1",
                           "UPDATE mlrrad SET bvarde = 7, manuell = 'M' WHERE id = 2"}
            << QStringList{} << 0 << 0 << 0;
        QTest::newRow("term tillagd efteråt står kvar")
            << QStringList{"INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (7, 1, 30, '_', 'A')"}
            << QStringList{"INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (7, 1, 30, '_', 'A')"} << 0 << 0 << 0;
        QTest::newRow("raderad term åter") << QStringList{"DELETE FROM mlrrad WHERE id IN (2, 5)"} << QStringList{} << 0 << 0 << 0;
        // The same variable and form chosen again gets a new id; the backup's
        // term comes back under its own and the later one gives way.
        QTest::newRow("term vald på nytt under annat id")
            << QStringList{"DELETE FROM mlrrad WHERE id = 2",
                           "INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) VALUES (7, 1, 12, '_', 9, 'A')"}
            << QStringList{} << 0 << 0 << 1;
        QTest::newRow("grupper efter id")
            << QStringList{"UPDATE ekvgrp SET namn = 'Ändrad' WHERE id = 1", "DELETE FROM ekvgrp WHERE id = 3",
                           "INSERT INTO ekvgrp (id, namn) VALUES (4, 'Ny')"}
            << QStringList{"INSERT INTO ekvgrp (id, namn) VALUES (4, 'Ny')"} << 0 << 0 << 0;
        // The newest equation deleted and another made: it got the freed id.
        // It stays with its terms; the backed-up equation comes back under
        // the next id, its term under a new id as its own is taken.
        const QString nyare3 = "INSERT INTO mlr (id, typ, startsatt, distans, division, bana, bortdivision, ekvgrp) "
                               "VALUES (3, 1, 'V', 'L', 'Z', 'Z', '_', 1)";
        const QString nyare3Termer = "INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) "
                                     "VALUES (6, 3, 0, '_', NULL, 'A'), (9, 3, 55, '_', 2.5, 'A')";
        QTest::newRow("id som en nyare ekvation fått")
            << QStringList{"DELETE FROM mlrrad WHERE mlrid = 3", "DELETE FROM mlr WHERE id = 3", nyare3, nyare3Termer}
            << QStringList{"UPDATE mlrrad SET id = 10, mlrid = 4 WHERE id = 6", "UPDATE mlr SET id = 4 WHERE id = 3",
                           nyare3, nyare3Termer}
            << 0 << 1 << 0;
        // As above, but the later equation's terms took other ids: the
        // backed-up term keeps its own.
        QTest::newRow("id som en nyare ekvation fått, termens id ledigt")
            << QStringList{"DELETE FROM mlrrad WHERE mlrid = 3", "DELETE FROM mlr WHERE id = 3", nyare3,
                           "INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (7, 3, 55, '_', 'A')"}
            << QStringList{"UPDATE mlrrad SET mlrid = 4 WHERE id = 6", "UPDATE mlr SET id = 4 WHERE id = 3", nyare3,
                           "INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (7, 3, 55, '_', 'A')"}
            << 0 << 1 << 0;
        // The two newest equations deleted and two others made in their ids,
        // one differing only in its group: both stay, and the backed-up two
        // come back under the next ids, in order, their terms after them.
        const QString nyare23 = "INSERT INTO mlr (id, typ, startsatt, distans, division, bana, bortdivision, ekvgrp, antal) "
                                "VALUES (2, 1, 'A', 'L', 'Z', 'Z', '_', 1, 40), (3, 2, 'Z', 'Z', 'Z', 'Z', NULL, 1, 50)";
        const QString nyare23Termer = "INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) "
                                      "VALUES (4, 2, 0, '_', NULL, 'A'), (5, 2, 30, '_', 0.5, 'A'), (6, 3, 0, '_', NULL, 'A')";
        QTest::newRow("två raderade ekvationers id tagna av nyare")
            << QStringList{"DELETE FROM mlrrad WHERE mlrid IN (2, 3)", "DELETE FROM mlr WHERE id IN (2, 3)", nyare23,
                           nyare23Termer}
            << QStringList{"UPDATE mlrrad SET id = id + 3, mlrid = mlrid + 2 WHERE mlrid IN (2, 3) ORDER BY id DESC",
                           "UPDATE mlr SET id = id + 2 WHERE id IN (2, 3) ORDER BY id DESC", nyare23, nyare23Termer}
            << 0 << 2 << 0;
        // The same selection made again after a deletion, in the freed id:
        // the same equation, rewritten in place (its excluded classes may
        // have been edited). Its term of another variable stays.
        QTest::newRow("samma urval gjort på nytt under samma id")
            << QStringList{"DELETE FROM mlrrad WHERE mlrid = 3", "DELETE FROM mlr WHERE id = 3",
                           "INSERT INTO mlr (id, typ, startsatt, distans, division, bana, bortdivision, ekvgrp) "
                           "VALUES (3, 2, 'Z', 'Z', 'Z', 'Z', '_', 2)",
                           "INSERT INTO mlrrad (id, mlrid, varid, proc, medel, manuell) VALUES (6, 3, 0, '_', 9, 'A'), "
                           "(7, 3, 55, '_', NULL, 'A')"}
            << QStringList{"INSERT INTO mlrrad (id, mlrid, varid, proc, medel, manuell) VALUES (7, 3, 55, '_', NULL, 'A')"}
            << 0 << 0 << 0;
        // A term deleted and another added in its id, to another equation or
        // another variable: the later term stays, the backed-up one comes
        // back under a new id.
        QTest::newRow("termens id taget av en annan ekvations term")
            << QStringList{"DELETE FROM mlrrad WHERE id = 6",
                           "INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) VALUES (6, 2, 77, '_', 1.25, 'A')"}
            << QStringList{"UPDATE mlrrad SET id = 7 WHERE id = 6",
                           "INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) VALUES (6, 2, 77, '_', 1.25, 'A')"}
            << 0 << 0 << 0;
        QTest::newRow("termens id taget av en annan variabel i samma ekvation")
            << QStringList{"DELETE FROM mlrrad WHERE id = 6",
                           "INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) VALUES (6, 3, 77, '_', 1.25, 'A')"}
            << QStringList{"UPDATE mlrrad SET id = 7 WHERE id = 6",
                           "INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) VALUES (6, 3, 77, '_', 1.25, 'A')"}
            << 0 << 0 << 0;
    }
    void readBackOverLaterChanges()
    {
        QFETCH(QStringList, andring);
        QFETCH(QStringList, vantat);
        QFETCH(int, aterskapade);
        QFETCH(int, nyttId);
        QFETCH(int, undantrangda);
        for (const QString &sql : vantat)
            exec(sql);
        const QStringList efter = bild();
        fixture();

        EquationBackup(*m_dm).skriv(m_dir->path());
        for (const QString &sql : andring)
            exec(sql);
        const EquationBackup::Resultat r = EquationBackup(*m_dm).las(m_dir->path());
        QCOMPARE(bild(), efter);
        QCOMPARE(r.huvuden, 3);
        QCOMPARE(r.termer, 6);
        QCOMPARE(r.grupper, 3);
        QCOMPARE(r.aterskapade, aterskapade);
        QCOMPARE(r.nyttId, nyttId);
        QCOMPARE(r.undantrangda, undantrangda);
    }

    // Reading the same backup again (as after a reading whose commit answer
    // was lost) leaves the tables as the first reading did: an equation that
    // came back under a new id is not added a second time.
    void readingAgainAddsNothing()
    {
        fixture();
        EquationBackup(*m_dm).skriv(m_dir->path());
        exec("DELETE FROM mlrrad WHERE mlrid = 3");
        exec("DELETE FROM mlr WHERE id = 3");
        exec("INSERT INTO mlr (id, typ, startsatt, distans, division, bana, bortdivision, ekvgrp) "
             "VALUES (3, 1, 'V', 'L', 'Z', 'Z', '_', 1)");
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) VALUES (6, 3, 0, '_', NULL, 'A'), "
             "(9, 3, 55, '_', 2.5, 'A')");
        QCOMPARE(EquationBackup(*m_dm).las(m_dir->path()).nyttId, 1);
        const QStringList efter = bild();
        EquationBackup(*m_dm).las(m_dir->path());
        QCOMPARE(bild(), efter);
    }

    // The three files are one backup: when one of the new ones cannot take
    // its place, the earlier three stay as they were, and without earlier
    // ones no file is left.
    void failedReplacementKeepsTheOldSet_data()
    {
        QTest::addColumn<QString>("namn");   // the file whose step fails
        QTest::addColumn<bool>("undan");     // the old file's moving aside fails, else the new one's placing
        QTest::addColumn<bool>("tidigare");  // a backup was there before
        QTest::newRow("tredje filen") << "ekvgrp.xml" << false << true;
        QTest::newRow("andra filen") << "mlrrad.xml" << false << true;
        QTest::newRow("första filen") << "mlr.xml" << false << true;
        QTest::newRow("tredje gamla kan inte flyttas undan") << "ekvgrp.xml" << true << true;
        QTest::newRow("tredje filen, ingen tidigare kopia") << "ekvgrp.xml" << false << false;
    }
    void failedReplacementKeepsTheOldSet()
    {
        QFETCH(QString, namn);
        QFETCH(bool, undan);
        QFETCH(bool, tidigare);
        const QStringList filer{"mlr.xml", "mlrrad.xml", "ekvgrp.xml"};
        QMap<QString, QByteArray> fore;
        if (tidigare) {
            EquationBackup(*m_dm).skriv(m_dir->path());
            for (const QString &f : filer) {
                QFile in(QDir(m_dir->path()).filePath(f));
                QVERIFY(in.open(QIODevice::ReadOnly));
                fore.insert(f, in.readAll());
            }
        }
        // Every table differs from the backup, so a mixed set would show.
        exec("UPDATE ekvgrp SET namn = 'Ny' WHERE id = 1");
        exec("UPDATE mlr SET antal = 1 WHERE id = 1");
        exec("UPDATE mlrrad SET bvarde = 1 WHERE id = 2");

        const QString mal = QDir(m_dir->path()).filePath(namn);
        EquationBackup b(*m_dm);
        bool felat = false; // the step fails once; putting the old file back is let through
        b.setRename([&](const QString &from, const QString &to) {
            if (!felat && (undan ? from == mal : to == mal)) {
                felat = true;
                return false;
            }
            return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        });
        QVERIFY_THROWS_EXCEPTION(EquationBackup::Error, b.skriv(m_dir->path()));
        QVERIFY(felat);

        QMap<QString, QByteArray> efter;
        for (const QString &f : QDir(m_dir->path()).entryList(QDir::Files)) {
            QFile in(QDir(m_dir->path()).filePath(f));
            QVERIFY(in.open(QIODevice::ReadOnly));
            efter.insert(f, in.readAll());
        }
        QCOMPARE(efter.keys(), fore.keys());
        for (const QString &f : fore.keys())
            QVERIFY2(efter.value(f) == fore.value(f), qPrintable(f));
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
