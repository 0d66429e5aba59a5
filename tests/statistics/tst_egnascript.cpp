/*
 * Exercises scripts from text to effect: kommandoord and scriptslag classify the command word,
 * delascript splits the text, lasscript applies the rules, and korscript and oppnascript run the
 * result through a ScriptKonnection. The first groups of tests need no server of their own making;
 * later ones compare the rules with what the database server itself refuses, both on the test
 * database and on a second server started on demand. The rest write query results to files, read
 * some back through LibreOffice, and restore a script backup. The tests share both servers, so
 * most remove the objects they made.
 */
#include "ClientDataSet.h"
#include "Connection.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "EgnaScript.h"
#include "Tdm.h"
#include "LocalDbServer.h"
#include "NoKeyringStore.h"
#include "SpreadsheetReadBack.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The user's own scripts: their command word, their own connection, the
// exports of a result and the backup.
class TestEgnaScript : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Made by m_t and released before it in cleanupTestCase; keep that order, also in the
    // declarations, since members are destroyed from the last to the first.
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;
    // Installed as the process-wide credential store for the run. The store is held by pointer, so
    // it must stay alive until cleanupTestCase has set the instance back to null.
    NoKeyringStore m_noKeyring;

    const Db &db() const { return m_t->db(); }

    // A server of its own, as one named in plvhost.txt: the account pelannan
    // may do anything, pelsmal has rights in its database plvsmal alone.
    std::unique_ptr<LocalDbServer> m_annan;
    // Starts the second server at the first call and hands out the same one afterwards, so what
    // one test leaves there is seen by the next. On failure it warns and returns null, which
    // callers must check before use. m_annan is set after the databases and accounts exist: a
    // half-prepared server is destroyed with the local pointer, and a later call tries again from
    // the start.
    LocalDbServer *annanServer()
    {
        if (m_annan)
            return m_annan.get();
        auto server = std::make_unique<LocalDbServer>();
        if (!server->start()) {
            qWarning("%s", qPrintable(server->error()));
            return nullptr;
        }
        QByteArray sql = "CREATE DATABASE plvannan; CREATE DATABASE plvgranne; CREATE DATABASE plvsmal; "
                         "CREATE TABLE plvgranne.t (a INT); CREATE TABLE plvsmal.u (a INT); "
                         "CREATE USER 'pelsmal'@'127.0.0.1' IDENTIFIED BY 'Smal2026'; "
                         "GRANT ALL PRIVILEGES ON plvsmal.* TO 'pelsmal'@'127.0.0.1';";
        // An account on the server is a user name together with a host, and a client on the
        // loopback address can be seen under either of these hosts. With both made, pelannan gets
        // in whichever one the server matches.
        for (const char *fran : {"localhost", "127.0.0.1"})
            sql += QStringLiteral("CREATE USER 'pelannan'@'%1' IDENTIFIED BY 'Annan2026'; "
                                  "GRANT ALL PRIVILEGES ON *.* TO 'pelannan'@'%1';")
                       .arg(QLatin1String(fran))
                       .toUtf8();
        if (!server->sql(sql)) {
            qWarning("%s", qPrintable(server->error()));
            return nullptr;
        }
        m_annan = std::move(server);
        return m_annan.get();
    }
    // A file that cannot be opened gives an empty array, the same as an empty file. Comparisons
    // with expected bytes then fail as they should, but a caller that needs to tell the two apart
    // must ask QFile::exists.
    QByteArray las(const QString &fil) const
    {
        QFile f(fil);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before TestDb is made, so that the connections opened from here on find this store
        // in place.
        CredentialStore::setInstance(&m_noKeyring);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("egnascript"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The second server goes first, then the data module and last the database it was attached
        // to. The credential store is taken out when nothing is left that was opened with it.
        m_annan.reset();
        m_dm.reset();
        m_t.reset();
        CredentialStore::setInstance(nullptr);
    }

    void commandWord_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("ord");
        QTest::addColumn<int>("slag");
        // The word is what stands before the first space, in capitals. That is why the tab row has
        // no word at all: its text holds tabs and a line break but no space. A leading blank puts
        // the first space at position 0, which also leaves an empty word, and an empty word is
        // classed as Otillaten.
        QTest::newRow("select") << "select * from tvl" << "SELECT" << int(ScriptSlag::Fraga);
        QTest::newRow("tab, no space") << "select\t*\nfrom\ttvl" << "" << int(ScriptSlag::Otillaten);
        QTest::newRow("leading blank") << " select * from tvl" << "" << int(ScriptSlag::Otillaten);
        QTest::newRow("call in any case") << "cAlL minproc()" << "CALL" << int(ScriptSlag::Andring);
        QTest::newRow("update") << "UPDATE tvl SET bana = 'S'" << "UPDATE" << int(ScriptSlag::Andring);
        QTest::newRow("grant") << "GRANT ALL ON *.* TO x" << "GRANT" << int(ScriptSlag::Otillaten);
        // Capitals must follow Unicode and not ASCII: ä becomes Ä. The word is still no command,
        // so it is refused under its right name.
        QTest::newRow("swedish letters") << "välj något" << "VÄLJ" << int(ScriptSlag::Otillaten);
    }
    void commandWord()
    {
        QFETCH(QString, script);
        QFETCH(QString, ord);
        QFETCH(int, slag);
        QCOMPARE(kommandoord(script), ord);
        // Classifies the word that kommandoord really returns and not the expected one, so each
        // row covers the two functions as they are used together.
        QCOMPARE(int(scriptslag(kommandoord(script))), slag);
    }

    void ownConnection()
    {
        {
            // The inner block ends the script's connection before the checks that follow it. Those
            // checks ask what is left behind, and would say nothing about the closing if k were
            // still alive.
            const ScriptKonnection k(db());
            // The script's session is its own: its variables, its database.
            ClientDataSet ds(db());
            // The data set is built on the program's connection but filled through k, so the
            // variable is set in the script's session. The check after the block reads it from the
            // program's session, where it must be null.
            oppnascript(k, ds, "SELECT @egen := 5 AS x");
            QCOMPARE(ds.recordCount(), 1);
            korscript(k, "CREATE TABLE egen_tabell (a INT)");
            // Another database is out of a script's reach.
            QVERIFY_THROWS_EXCEPTION(ScriptFel, korscript(k, "USE mysql"));
            QVERIFY_THROWS_EXCEPTION(DbError, korscript(k, "UPDATE finns_inte SET a = 1"));
        }
        QVERIFY(db().scalar("SELECT @egen").isNull());
        QCOMPARE(db().scalar("SELECT DATABASE()").toString(), m_t->databaseName());
        // The session is separate but the database is shared: the table the script made is there,
        // empty, for the program too. The UPDATE of a table that does not exist came back as
        // DbError from the server, not as ScriptFel from the rules.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM egen_tabell").toInt(), 0);
        // Qt keeps connections in a registry by name. A script connection that was closed but not
        // removed would still be listed here, and would pile up with each script run.
        QVERIFY(!QSqlDatabase::connectionNames().join(',').contains("pel_script"));
    }

    // A script is split into statements where the server would split it:
    // not inside texts, quoted names, comments or a stored program's body.
    void statements_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("satser");
        // Statements come back trimmed and without their semicolon, in the order they stand.
        QTest::newRow("two") << "UPDATE tvl SET bana = 'S'; DROP TABLE x"
                             << QStringList{"UPDATE tvl SET bana = 'S'", "DROP TABLE x"};
        // Five semicolons here end nothing: those in the text, in the backquoted name, after the
        // doubled quote, after the backslash-escaped quote and in the comments' text are all part
        // of something else. A comment between statements disappears, while the one inside the
        // DELETE is kept as written.
        QTest::newRow("quotes and comments")
            << "SELECT ';' AS a, `b;c`, \"d\"\";\", 'e\\';' FROM t -- x;y\n;\n# z;\nDELETE FROM t /* ; */ WHERE a = 1;\n"
            << QStringList{"SELECT ';' AS a, `b;c`, \"d\"\";\", 'e\\';' FROM t", "DELETE FROM t /* ; */ WHERE a = 1"};
        // The server takes two dashes as a comment when white space or a control character
        // follows. Here they are two minus signs before x, so the semicolon is real and DROP TABLE
        // is a statement of its own. Reading it as a comment would hide that statement from the
        // rules.
        QTest::newRow("-- without a space is no comment") << "SELECT 1 --x; DROP TABLE t"
                                                           << QStringList{"SELECT 1 --x", "DROP TABLE t"};
        QTest::newRow("empty statements") << "select 1;; ;" << QStringList{"select 1"};
        // Semicolons inside the body must not split it, so the words that open and close blocks
        // have to be told from their namesakes. The nesting runs BEGIN 1, IF 2, END IF 1, CASE 2,
        // END CASE 1, END 0. The function IF(1, 1, 0) and the IF of IF EXISTS open nothing;
        // counting either would leave the level above 0 at the last END and swallow CALL p().
        QTest::newRow("stored program")
            << "CREATE PROCEDURE p() BEGIN IF IF(1, 1, 0) THEN UPDATE t SET a = 1; END IF; "
               "DROP TABLE IF EXISTS u; CASE WHEN 1 THEN SELECT 1; END CASE; END; CALL p()"
            << QStringList{"CREATE PROCEDURE p() BEGIN IF IF(1, 1, 0) THEN UPDATE t SET a = 1; END IF; "
                           "DROP TABLE IF EXISTS u; CASE WHEN 1 THEN SELECT 1; END CASE; END",
                           "CALL p()"};
    }
    void statements()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, satser);
        QCOMPARE(delascript(script), satser);
    }

    // What a script may not do, each refused before anything runs, with the reason.
    void refusals_data()
    {
        // The second column is a fragment that the message must contain, not the whole message. It
        // names the reason, so a row fails also when the script is refused for something else than
        // what the row is about.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("fel");
        const QString annan = "\"annan\" är en annan databas";
        const QString filer = "får inte läsa eller skriva filer på databasservern";
        QTest::newRow("another database") << "UPDATE t SET a = 1; DROP TABLE annan.t" << annan;
        QTest::newRow("quoted, spaced") << "DROP TABLE `annan` . `t`" << annan;
        // Database names are compared without regard to case, while the message repeats the name
        // as the script spells it: ANNAN is recognised as the known annan.
        QTest::newRow("in a query") << "SELECT * FROM t JOIN ANNAN.u" << "\"ANNAN\" är en annan databas";
        QTest::newRow("system tables") << "INSERT INTO t SELECT * FROM mysql.user" << "\"mysql\" är en annan databas";
        QTest::newRow("show from") << "SHOW TABLES FROM annan" << annan;
        // A name may begin with digits, so 1db.t has to be read as a database and a table and not
        // as a number followed by something. The list of known databases in refusals() holds 1db
        // for this row.
        QTest::newRow("name that begins with digits") << "DELETE FROM 1db.t" << "\"1db\" är en annan databas";
        QTest::newRow("use") << "USE annan" << "Enbart kommandon select";
        // The command word of each statement is checked, not just that of the first, and the
        // message gives the statement's number counted from 1.
        QTest::newRow("second statement's word") << "UPDATE t SET a = 1;\nGRANT ALL ON *.* TO x" << "(sats 2: GRANT";
        QTest::newRow("into outfile") << "SELECT * FROM t INTO OUTFILE '/tmp/x'" << filer + " (INTO OUTFILE)";
        QTest::newRow("into dumpfile") << "select a from t into dumpfile '/tmp/x'" << filer + " (INTO DUMPFILE)";
        QTest::newRow("load_file") << "SELECT LOAD_FILE('/etc/passwd')" << filer + " (LOAD_FILE)";
        QTest::newRow("load data in a body") << "CREATE PROCEDURE p() BEGIN LOAD DATA INFILE 'x' INTO TABLE t; END"
                                             << filer + " (LOAD DATA)";
        QTest::newRow("data directory") << "CREATE TABLE t (a INT) DATA DIRECTORY = '/tmp'" << filer + " (DIRECTORY)";
        QTest::newRow("soname") << "CREATE FUNCTION f RETURNS INTEGER SONAME 'x.so'" << filer + " (SONAME)";
        QTest::newRow("executable comment") << "SELECT 1 /*!50000 ; DROP TABLE t */" << "kommentar som servern kör";
        QTest::newRow("database") << "CREATE DATABASE x" << "inte CREATE DATABASE";
        QTest::newRow("user") << "DROP USER x" << "inte DROP USER";
        // A statement put together from a variable cannot be read beforehand, since its text
        // exists first when the procedure runs. The rules therefore stop at PREPARE itself.
        QTest::newRow("built at run time") << "CREATE PROCEDURE p() BEGIN PREPARE s FROM @q; EXECUTE s; END"
                                           << "bygga satser medan det körs (PREPARE)";
        // A query gives a result to show, and so has to be the one statement of its script.
        QTest::newRow("query among others") << "SELECT 1; SELECT 2" << "ska stå ensam";
        // The bodies of stored programs, read as the statements they hold.
        const QString konton = "får inte röra konton, rättigheter eller servern själv";
        QTest::newRow("body drops a database") << "CREATE PROCEDURE p() BEGIN DROP DATABASE annan; END"
                                               << "inte DROP DATABASE, inte heller i en procedur";
        // A body may be a single statement directly after the parameter list. Looking for BEGIN to
        // find the body would miss this form, and also the shutdown row below.
        QTest::newRow("body with no BEGIN") << "CREATE PROCEDURE p() DROP SCHEMA IF EXISTS annan" << "inte DROP SCHEMA";
        QTest::newRow("body creates a user") << "CREATE OR REPLACE PROCEDURE p() BEGIN CREATE USER x IDENTIFIED BY 'y'; END"
                                             << "inte CREATE USER";
        QTest::newRow("body renames a user") << "CREATE FUNCTION f() RETURNS INT BEGIN RENAME USER a TO b; RETURN 1; END"
                                             << "inte RENAME USER";
        QTest::newRow("body grants") << "CREATE PROCEDURE p() BEGIN IF 1 THEN GRANT ALL ON *.* TO x; END IF; END"
                                     << konton + " (GRANT)";
        QTest::newRow("body shuts the server down") << "CREATE PROCEDURE p() shutdown" << konton + " (SHUTDOWN)";
        QTest::newRow("trigger body") << "CREATE TRIGGER g BEFORE INSERT ON t FOR EACH ROW BEGIN FLUSH PRIVILEGES; END"
                                      << konton + " (FLUSH)";
        QTest::newRow("global setting") << "CREATE PROCEDURE p() BEGIN SET GLOBAL max_connections = 1; END"
                                        << "får inte ändra databasserverns inställningar (SET GLOBAL)";
        // The global part comes second in the list and uses the @@global spelling, so each
        // assignment after SET has to be read. Both spellings are reported as SET GLOBAL.
        QTest::newRow("global after a comma") << "CREATE PROCEDURE p() BEGIN SET @a = 1, @@global.general_log_file = 'x'; END"
                                              << "(SET GLOBAL)";
        QTest::newRow("password") << "CREATE PROCEDURE p() SET PASSWORD = PASSWORD('x')" << konton + " (SET PASSWORD)";
        QTest::newRow("definer") << "CREATE DEFINER = root@localhost PROCEDURE p() SELECT 1" << "får inte ange DEFINER";
        // The name is absent from the list of databases that refusals() passes, yet it is refused:
        // the server's system schemas are known to the rules even when the caller does not mention
        // them.
        QTest::newRow("system schema not listed") << "CREATE PROCEDURE p() DELETE FROM performance_schema.x"
                                                  << "\"performance_schema\" är en annan databas";
        // Without a closing quote it is impossible to say where the text ends and statements begin
        // again, so the script is refused instead of guessed at.
        QTest::newRow("unended text") << "SELECT 'abc" << "avslutas aldrig";
        // What a SHOW shows of accounts and of other databases, at the top and in a body.
        const QString visaKonton = "får inte visa konton eller kontons rättigheter";
        QTest::newRow("another account's rights") << "SHOW GRANTS FOR root@localhost" << visaKonton + " (SHOW GRANTS FOR)";
        QTest::newRow("another account's rights, quoted") << "show grants for 'root'@'%'" << visaKonton + " (SHOW GRANTS FOR)";
        // Of the forms with FOR, the account's own name is let through, as allowed_data shows with
        // CURRENT_USER. A role is refused even when it is the current one.
        QTest::newRow("a role's rights") << "SHOW GRANTS FOR CURRENT_ROLE" << visaKonton + " (SHOW GRANTS FOR)";
        QTest::newRow("an account") << "SHOW CREATE USER root@localhost" << visaKonton + " (SHOW CREATE USER)";
        QTest::newRow("a role") << "SHOW CREATE ROLE r" << visaKonton + " (SHOW CREATE ROLE)";
        // FULL is a modifier and is left out of the reported command, so both forms of the list
        // give the same message.
        QTest::newRow("other accounts' sessions") << "SHOW FULL PROCESSLIST" << visaKonton + " (SHOW PROCESSLIST)";
        QTest::newRow("accounts' statistics") << "SHOW USER_STATISTICS" << visaKonton + " (SHOW USER_STATISTICS)";
        QTest::newRow("replication's account") << "SHOW SLAVE STATUS" << visaKonton + " (SHOW SLAVE STATUS)";
        // A connection name may stand between REPLICA and STATUS. The command has to be recognised
        // from the words before the name, which is why STATUS is missing in the message.
        QTest::newRow("a replication connection's account") << "show replica 'x' status" << visaKonton + " (SHOW REPLICA)";
        QTest::newRow("every replication's account") << "SHOW ALL SLAVES STATUS" << visaKonton + " (SHOW ALL SLAVES)";
        QTest::newRow("replicas' hosts") << "SHOW REPLICA HOSTS" << visaKonton + " (SHOW REPLICA HOSTS)";
        QTest::newRow("the server's databases") << "SHOW DATABASES" << "inte visa serverns andra databaser (SHOW DATABASES)";
        QTest::newRow("the server's schemas") << "show schemas like 'a%'" << "inte visa serverns andra databaser (SHOW SCHEMAS)";
        QTest::newRow("another database's making") << "SHOW CREATE DATABASE annan" << annan;
        QTest::newRow("another schema's making, quoted") << "SHOW CREATE SCHEMA IF NOT EXISTS `annan`" << annan;
        // Not in the list of known databases either. After CREATE DATABASE the operand can be
        // nothing but a database, so an unknown name is refused too, where an unknown qualifier in
        // a query could be a table alias.
        QTest::newRow("a database the program does not know") << "SHOW CREATE DATABASE okand"
                                                               << "\"okand\" är en annan databas";
        QTest::newRow("every database's statements") << "SHOW BINLOG EVENTS" << "visar alla databasers satser";
        QTest::newRow("an event") << "SHOW CREATE EVENT e" << "inte SHOW CREATE EVENT";
        QTest::newRow("rights in a body") << "CREATE PROCEDURE p() SHOW GRANTS FOR root@localhost"
                                          << visaKonton + " (SHOW GRANTS FOR)";
        QTest::newRow("another database in a body") << "CREATE PROCEDURE p() BEGIN SELECT 1; SHOW TABLES FROM annan; END"
                                                    << annan;
        // Lists that span every database unless filtered to the program's, and only that filter, whole.
        const QString alla = "Scriptet får bara använda programmets databas (plv): SHOW ";
        // The full message for this kind of list: which command, what it would reveal, and the
        // form that is accepted. The rows below check shorter parts of the same text.
        QTest::newRow("every database's procedures") << "SHOW PROCEDURE STATUS"
                                                     << alla + "PROCEDURE STATUS visar alla databasers procedurer. "
                                                               "Skriv SHOW PROCEDURE STATUS WHERE Db = DATABASE().";
        QTest::newRow("every database's functions") << "show function status;" << alla + "FUNCTION STATUS visar alla databasers funktioner";
        QTest::newRow("every database's packages") << "SHOW PACKAGE BODY STATUS" << alla + "PACKAGE BODY STATUS visar alla databasers paket";
        QTest::newRow("a name filter spans every database") << "SHOW PROCEDURE STATUS LIKE 'p%'" << alla + "PROCEDURE STATUS";
        // The filter holds for each row as soon as one side of OR does, so the right condition
        // followed by OR 1 shows everything. Looking for the accepted condition somewhere in the
        // text is not enough; it has to be the whole filter.
        QTest::newRow("own database or any") << "SHOW FUNCTION STATUS WHERE Db = DATABASE() OR 1" << alla + "FUNCTION STATUS";
        // AND binds tighter than OR, so this reads as (Db = DATABASE() AND 0) OR 1, which is true
        // for any row.
        QTest::newRow("own database and more, or any") << "SHOW PROCEDURE STATUS WHERE Db = DATABASE() AND 0 OR 1"
                                                       << alla + "PROCEDURE STATUS";
        QTest::newRow("another database named") << "SHOW PROCEDURE STATUS WHERE Db = 'annan'" << alla + "PROCEDURE STATUS";
        // Compares the right function with the wrong column: it would pick procedures that happen
        // to be named like the database, in whatever database they are.
        QTest::newRow("another column") << "SHOW PROCEDURE STATUS WHERE Name = DATABASE()" << alla + "PROCEDURE STATUS";
        QTest::newRow("in a body") << "CREATE PROCEDURE p() BEGIN SELECT 1; SHOW PROCEDURE STATUS; END"
                                   << alla + "PROCEDURE STATUS";
        QTest::newRow("in a body, own database or any")
            << "CREATE PROCEDURE p() BEGIN SHOW FUNCTION STATUS WHERE Db = DATABASE() OR 1; END" << alla + "FUNCTION STATUS";
        QTest::newRow("every database's open tables") << "SHOW OPEN TABLES"
                                                      << alla + "OPEN TABLES visar alla databasers tabeller. Skriv SHOW "
                                                                "OPEN TABLES FROM plv.";
        QTest::newRow("open tables by name") << "SHOW OPEN TABLES LIKE 'tvl'" << alla + "OPEN TABLES";
        // Naming a database is the accepted way to narrow this list, so here the name is judged,
        // and the message is the one for another database instead of the advice to add FROM.
        QTest::newRow("another database's open tables") << "SHOW OPEN TABLES FROM annan" << annan;
        QTest::newRow("open tables of a database the program does not know") << "SHOW OPEN TABLES IN okand"
                                                                              << "\"okand\" är en annan databas";
        QTest::newRow("every database's table statistics") << "SHOW TABLE_STATISTICS" << alla + "TABLE_STATISTICS visar alla databasers tabeller";
        QTest::newRow("every database's index statistics") << "SHOW INDEX_STATISTICS WHERE Table_schema = 'plv' OR 1"
                                                           << alla + "INDEX_STATISTICS visar alla databasers index";
        QTest::newRow("every connection's statements") << "SHOW ENGINE INNODB STATUS" << alla + "ENGINE INNODB STATUS visar alla databasers satser";
        QTest::newRow("another connection's plan") << "SHOW EXPLAIN FOR 5" << "får inte visa vad andra anslutningar kör (SHOW EXPLAIN FOR)";
        QTest::newRow("another connection's run") << "show analyze for 5" << "(SHOW ANALYZE FOR)";
        // Named by another database, as the lists that already held: the filter is the database named.
        QTest::newRow("another database's table status") << "SHOW TABLE STATUS FROM annan" << annan;
        QTest::newRow("another database's triggers") << "SHOW TRIGGERS IN `annan` LIKE 't%'" << annan;
        QTest::newRow("another database's events") << "SHOW EVENTS FROM ANNAN" << "\"ANNAN\" är en annan databas";
        // The first FROM names the table and the second the database. Stopping at the first would
        // see t and let the statement through.
        QTest::newRow("another database's columns") << "SHOW FULL COLUMNS FROM t FROM annan" << annan;
        QTest::newRow("the catalogue's tables") << "SHOW TABLES FROM information_schema" << "\"information_schema\" är en annan databas";
        QTest::newRow("the catalogue's routines") << "SELECT ROUTINE_NAME FROM information_schema.ROUTINES"
                                                  << "\"information_schema\" är en annan databas";
        // A filter on the program's database rescues the SHOW lists but not the catalogue, which
        // is refused as a database whatever the WHERE says. The spaces around the dot and the
        // capitals must not hide the name.
        QTest::newRow("the catalogue filtered to the program's database")
            << "SELECT ROUTINE_NAME FROM INFORMATION_SCHEMA . ROUTINES WHERE ROUTINE_SCHEMA = DATABASE()"
            << "\"INFORMATION_SCHEMA\" är en annan databas";
        QTest::newRow("the catalogue in a subquery") << "UPDATE t SET a = (SELECT COUNT(*) FROM `information_schema`.`TABLES`)"
                                                     << "\"information_schema\" är en annan databas";
    }
    // Calls lasscript alone, so the rules are tested as text and nothing reaches a server. The
    // program's database is plv, and the list holds the databases known to exist. An exception of
    // another type than ScriptFel is not caught here and fails the row.
    void refusals()
    {
        QFETCH(QString, script);
        QFETCH(QString, fel);
        try {
            lasscript(script, "plv", {"plv", "mysql", "annan", "information_schema", "1db"});
            QFAIL("not refused");
        } catch (const ScriptFel &e) {
            QVERIFY2(e.text.contains(fel), qPrintable(e.text));
        }
    }

    void allowed_data()
    {
        // Holds the command word of each statement that lasscript returns, so a row checks the
        // number of statements and their order as well as that nothing was refused.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("ord");
        QTest::newRow("query") << "select * from tvl" << QStringList{"SELECT"};
        // A name before a dot may be the program's own database or an alias. The alias t matches
        // no known database, and plv is the one allowed, so neither counts as reaching out.
        QTest::newRow("own database and aliases") << "SELECT t.id, plv.tvl.datum FROM plv.tvl t" << QStringList{"SELECT"};
        // The same words that are refused as code stand here inside texts and a comment, where the
        // server reads them as data.
        QTest::newRow("texts name nothing") << "SELECT 'annan.t', \"into outfile\" -- mysql.user\n"
                                            << QStringList{"SELECT"};
        // The comment before DELETE must be passed over before the command word is read; otherwise
        // the second word would come out wrong.
        QTest::newRow("changes") << "UPDATE tvl SET bana = 'S' WHERE id < 0;\n-- then\nDELETE FROM tvl WHERE id < 0;"
                                 << QStringList{"UPDATE", "DELETE"};
        QTest::newRow("procedure") << "CREATE PROCEDURE p() BEGIN DROP TABLE IF EXISTS u; END" << QStringList{"CREATE"};
        // The counterpart of the refused SET GLOBAL rows: local variables, user variables and
        // SESSION settings end with the connection and are let through. DROP COLUMN is also told
        // from the DROP forms that reach outside the database.
        QTest::newRow("procedure with variables and a session setting")
            << "CREATE PROCEDURE p(IN n INT) BEGIN DECLARE x INT DEFAULT 0; SET x = n, @y = 2; "
               "SET SESSION sql_mode = ''; ALTER TABLE u DROP COLUMN c; UPDATE tvl SET bana = 'S' WHERE id = x; END"
            << QStringList{"CREATE"};
        // What a SHOW may show: the account's own rights and the program's own database.
        QTest::newRow("own rights") << "SHOW GRANTS" << QStringList{"SHOW"};
        QTest::newRow("own rights named") << "SHOW GRANTS FOR CURRENT_USER" << QStringList{"SHOW"};
        QTest::newRow("own rights named as a function") << "show grants for current_user();" << QStringList{"SHOW"};
        QTest::newRow("own database's making") << "SHOW CREATE DATABASE plv" << QStringList{"SHOW"};
        QTest::newRow("own tables") << "SHOW FULL TABLES FROM plv" << QStringList{"SHOW"};
        QTest::newRow("own table's making") << "SHOW CREATE TABLE tvl" << QStringList{"SHOW"};
        QTest::newRow("own procedures") << "SHOW PROCEDURE STATUS WHERE Db = DATABASE()" << QStringList{"SHOW"};
        // The same filter in another dress: backquoted column, small letters, spaces inside the
        // parentheses, a closing semicolon, and SCHEMA(), which the server treats as another name
        // for DATABASE().
        QTest::newRow("own functions, quoted, ended") << "show function status where `db` = schema ( );" << QStringList{"SHOW"};
        QTest::newRow("own package bodies") << "SHOW PACKAGE BODY STATUS WHERE Db = DATABASE()" << QStringList{"SHOW"};
        QTest::newRow("own procedures in a body")
            << "CREATE PROCEDURE p() BEGIN SHOW PROCEDURE STATUS WHERE Db = DATABASE(); END" << QStringList{"CREATE"};
        // LIKE is harmless here because FROM has already bound the list to plv. Without FROM the
        // same LIKE is refused.
        QTest::newRow("own open tables") << "SHOW OPEN TABLES FROM plv LIKE 't%'" << QStringList{"SHOW"};
        QTest::newRow("own open tables, filtered") << "SHOW OPEN TABLES WHERE `Database` = DATABASE()" << QStringList{"SHOW"};
        QTest::newRow("own table statistics") << "SHOW TABLE_STATISTICS WHERE Table_schema = DATABASE()" << QStringList{"SHOW"};
        QTest::newRow("own table status") << "SHOW TABLE STATUS" << QStringList{"SHOW"};
        QTest::newRow("own triggers and events") << "SHOW TRIGGERS FROM plv" << QStringList{"SHOW"};
        // Names one procedure and lists nothing, so the filter asked of SHOW PROCEDURE STATUS does
        // not apply.
        QTest::newRow("own procedure's code") << "SHOW PROCEDURE CODE p" << QStringList{"SHOW"};
    }
    // A refusal would throw ScriptFel out of the loop header and fail the row, so reaching the
    // comparison already means that the script passed.
    void allowed()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, ord);
        QStringList r;
        for (const ScriptSats &s : lasscript(script, "plv", {"plv", "mysql", "annan", "information_schema"}))
            r << s.ord;
        QCOMPARE(r, ord);
    }

    // On the server: a table of another database stays, no file is written
    // on the server's host, and the server itself takes one statement per request.
    void gatesOnTheServer()
    {
        // Built on the name of the test database, so that the neighbour is told from the databases
        // of others on the same server.
        const QString annan = m_t->databaseName() + QStringLiteral("_annan");
        db().execDirect(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`").arg(annan));
        db().execDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS `%1`.t (a INT)").arg(annan));
        db().execDirect("CREATE TABLE IF NOT EXISTS egen_kvar (a INT)");
        // Asks the catalogue over the program's own connection, so the answer does not depend on
        // what the script's account may see.
        const auto finns = [&](const QString &schema, const QString &tabell) {
            return db().scalar("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?",
                               {schema, tabell}).toInt() == 1;
        };
        QTemporaryDir ut;
        // The name of a file that does not exist yet. The server never overwrites with INTO
        // OUTFILE, so a path that already existed would make the export fail for the wrong reason.
        const QString fil = ut.filePath("ut.txt");
        {
            const ScriptKonnection k(db());
            QVERIFY_THROWS_EXCEPTION(ScriptFel, korscript(k, QStringLiteral("DROP TABLE %1.t").arg(annan)));
            // Two statements, the first of them allowed. The script is read as a whole before
            // anything runs, so the refusal of the second also stops the UPDATE.
            QVERIFY_THROWS_EXCEPTION(ScriptFel, korscript(k, QStringLiteral("UPDATE egen_kvar SET a = 1; DROP TABLE %1.t").arg(annan)));
            ClientDataSet ds(db());
            QVERIFY_THROWS_EXCEPTION(ScriptFel, oppnascript(k, ds, QStringLiteral("SELECT 1 INTO OUTFILE '%1'").arg(fil)));
            // Past the rules, the server still runs no second statement.
            QVERIFY_THROWS_EXCEPTION(DbError, k.db().execDirect("SELECT 1; DROP TABLE egen_kvar"));
        }
        // Both tables are still there: the neighbour's, which the rules protected, and the
        // program's own, which stood second in a request the server refused.
        QVERIFY(finns(annan, "t"));
        QVERIFY(finns(m_t->databaseName(), "egen_kvar"));
        QVERIFY(!QFile::exists(fil));
        db().execDirect(QStringLiteral("DROP DATABASE `%1`").arg(annan));
    }

    // On the program's own server a script runs as an account with rights in
    // the program's database alone, and so does every body it makes: past the
    // rules, the server refuses what reaches another database, the accounts or
    // the server's settings, and leaves them as they were.
    void bodiesOnTheServer()
    {
        const QString annan = m_t->databaseName() + QStringLiteral("_ovrig");
        // Accounts belong to the whole server and not to a database, so the process id keeps the
        // name apart from that of another run at the same time.
        const QString inkraktare = QStringLiteral("pel_inkraktare_%1").arg(QCoreApplication::applicationPid());
        const auto finnsDatabas = [&] {
            return db().scalar("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?", {annan}).toInt() == 1;
        };
        // Should one of the bodies below succeed in making the account, with CREATE USER or with
        // GRANT, it shows up here, whatever host it was made for.
        const auto finnsKonto = [&] {
            return db().scalar("SELECT COUNT(*) FROM mysql.user WHERE User = ?", {inkraktare}).toInt() > 0;
        };
        db().execDirect(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`").arg(annan));
        db().execDirect("CREATE TABLE IF NOT EXISTS egen_rad (a INT)");
        db().execDirect("INSERT INTO egen_rad VALUES (1)");
        // Read first, for two uses: one of the bodies sets the limit to this same value, and the
        // end of the test checks that it still stands.
        const QString anslutningar = db().scalar("SELECT @@global.max_connections").toString();
        // What a script made under the program's own account before it had one of its own.
        db().execDirect(QStringLiteral("CREATE PROCEDURE gammal() DROP DATABASE `%1`").arg(annan));
        {
            // Opening the connection does more than log in: gammal, made just above by the
            // program's account, has by now been given to the script account. That is why
            // framlingar() is empty although the database held a foreign procedure a moment ago.
            const ScriptKonnection k(db());
            QVERIFY(k.scriptkonto());
            QCOMPARE(k.konto(), Connection::scriptAccount(m_t->databaseName()));
            QVERIFY(k.framlingar().isEmpty());
            // The rules say no first.
            QVERIFY_THROWS_EXCEPTION(ScriptFel, korscript(k, QStringLiteral("CREATE PROCEDURE ut() BEGIN DROP DATABASE `%1`; END").arg(annan)));
            // Past the rules the server says no. The global setting is set to
            // the value it has, so that the shared server is never changed.
            const QStringList kroppar{QStringLiteral("DROP DATABASE `%1`").arg(annan),
                                      QStringLiteral("CREATE USER '%1'@'localhost'").arg(inkraktare),
                                      QStringLiteral("GRANT ALL ON *.* TO '%1'@'localhost' IDENTIFIED BY 'x'").arg(inkraktare),
                                      QStringLiteral("SET GLOBAL max_connections = %1").arg(anslutningar),
                                      QStringLiteral("SELECT 1 INTO OUTFILE '/tmp/pel_script_%1'").arg(QCoreApplication::applicationPid())};
            // k.db() goes straight to the server and so skips the rules. Making the procedure is
            // expected to work; it is the call that must fail, since rights are checked when the
            // body runs. For that reason CREATE stands outside the check. The name is reused,
            // hence the DROP first, and the last ut is left for the check of makers further down.
            for (const QString &kropp : kroppar) {
                k.db().execDirect("DROP PROCEDURE IF EXISTS ut");
                k.db().execDirect(QStringLiteral("CREATE PROCEDURE ut() BEGIN %1; END").arg(kropp));
                QVERIFY_THROWS_EXCEPTION(DbError, k.db().execDirect("CALL ut()"));
            }
            // A procedure of another account is the script account's now, and runs with its rights.
            QVERIFY_THROWS_EXCEPTION(DbError, korscript(k, "CALL gammal()"));
            // Running as its maker gives the procedure nothing more, because its maker is now the
            // script account itself. Had the takeover kept the old maker, this change would have
            // given DROP DATABASE the program's rights.
            k.db().execDirect("ALTER PROCEDURE gammal SQL SECURITY DEFINER");
            QVERIFY_THROWS_EXCEPTION(DbError, korscript(k, "CALL gammal()"));
            // Ordinary scripts on the program's own tables still run, procedures included.
            korscript(k, "CREATE PROCEDURE okar(IN n INT) BEGIN DECLARE v INT; UPDATE egen_rad SET a = a + n; "
                         "SELECT MAX(a) INTO v FROM egen_rad; INSERT INTO egen_rad VALUES (v * 10); END");
            // The table holds one row with 1. The call adds 2 to make it 3, reads the highest
            // value 3 into v and inserts 3 * 10, so the rows are 3 and 30 when read back in order
            // below.
            korscript(k, "CALL okar(2)");
            korscript(k, "CREATE PROCEDURE visa() SELECT a FROM egen_rad ORDER BY a");
            // A procedure that returns rows goes through korscript as well, and must leave the
            // connection usable for the query that follows.
            korscript(k, "CALL visa()");
            ClientDataSet ds(db());
            oppnascript(k, ds, "SELECT a FROM egen_rad ORDER BY a");
            QCOMPARE(ds.recordCount(), 2);
            QCOMPARE(ds.value(0, 0).toInt(), 3);
            QCOMPARE(ds.value(1, 0).toInt(), 30);
            korscript(k, "DROP PROCEDURE visa");
        }
        // The checks after the block look at what the refused bodies aimed at: the database, the
        // account, the setting and the file. An error from the server would mean little if the
        // work had been done before it.
        QVERIFY(finnsDatabas());
        QVERIFY(!finnsKonto());
        QCOMPARE(db().scalar("SELECT @@global.max_connections").toString(), anslutningar);
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/pel_script_%1").arg(QCoreApplication::applicationPid())));
        // What the script made is the script account's, and runs with its rights.
        const QString definer = Connection::scriptAccount(m_t->databaseName()) + QStringLiteral("@localhost");
        // DISTINCT folds equal makers into one, so a second maker among these routines would turn
        // the answer into a list with a comma and fail the comparison. The program's own
        // skapa_pvalue2 is among them, taken over like gammal.
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(DISTINCT DEFINER) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = ? "
                             "AND ROUTINE_NAME IN ('ut', 'okar', 'gammal', 'skapa_pvalue2')", {m_t->databaseName()}).toString(),
                 definer);
        // The account holds rights in the program's database and nothing else.
        QSqlQuery q = db().execDirect(QStringLiteral("SHOW GRANTS FOR '%1'@'localhost'")
                                          .arg(Connection::scriptAccount(m_t->databaseName())));
        QStringList rattigheter;
        while (q.next())
            rattigheter << q.value(0).toString();
        // One row says that the account exists, with USAGE, which means no rights on the server as
        // a whole; the other gives the rights in the database. A third row would be a right
        // somewhere else.
        QCOMPARE(rattigheter.size(), 2);
        QVERIFY2(rattigheter.at(0).startsWith("GRANT USAGE ON *.*"), qPrintable(rattigheter.join('\n')));
        // In a GRANT the underscore of a database name is a wildcard for any one character.
        // Written bare, rights on a_b would also cover a database called axb, so it must be
        // escaped, and the server shows it with the backslash.
        QVERIFY2(rattigheter.at(1).contains(QStringLiteral(" ON `%1`.*").arg(QString(m_t->databaseName()).replace("_", "\\_"))),
                 qPrintable(rattigheter.join('\n')));
        // Searched for in the rows taken together. Each would give a way past the database: to
        // pass rights on, to reach files, or to touch accounts and the server.
        for (const char *inte : {"GRANT OPTION", "FILE", "SUPER", "SHUTDOWN", "CREATE USER", "RELOAD", "EVENT"})
            QVERIFY2(!rattigheter.join('\n').contains(QLatin1String(inte)), inte);
        // The program's own procedure still does its work when the program calls it.
        db().execDirect("CALL skapa_pvalue2(0)");
        // Not reached when a check above fails, since QVERIFY and QCOMPARE return from the test.
        // What is left is then met by the IF NOT EXISTS of the next run.
        db().execDirect(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(inkraktare));
        db().execDirect(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(annan));
    }

    // A trigger of another account runs with that account's rights whoever
    // writes: until it is dropped, a script may do nothing else.
    void triggerOfAnotherAccount()
    {
        db().execDirect("CREATE TABLE IF NOT EXISTS utlost (a INT)");
        // Made by the program's account, so the script account sees it as foreign. It adds 1 to
        // what is inserted, which makes it visible in the data whether it ran.
        db().execDirect("CREATE TRIGGER fran_forr BEFORE INSERT ON utlost FOR EACH ROW SET NEW.a = NEW.a + 1");
        {
            const ScriptKonnection k(db());
            // Procedures of another account are taken over when the connection opens, but a
            // trigger is listed instead, as its kind and its name. The same text has to appear in
            // the refusal, so that the user knows what to drop.
            QCOMPARE(k.framlingar(), QStringList{"TRIGGER fran_forr"});
            try {
                korscript(k, "INSERT INTO utlost VALUES (1)");
                QFAIL("not refused");
            } catch (const ScriptFel &e) {
                QVERIFY2(e.text.contains("TRIGGER fran_forr"), qPrintable(e.text));
            }
            // Dropping the listed object is the way out, and must be let through while other
            // statements are held back.
            korscript(k, "DROP TRIGGER fran_forr");
        }
        // A new connection, so that the list is read afresh from the database and not remembered
        // from the one that dropped the trigger.
        const ScriptKonnection k(db());
        QVERIFY(k.framlingar().isEmpty());
        korscript(k, "INSERT INTO utlost VALUES (1)");
        // One row with 1: the refused INSERT stored nothing, and this one ran without the trigger,
        // which would have made it 2.
        QCOMPARE(db().scalar("SELECT a FROM utlost").toInt(), 1);
    }

    // On a server the program cannot make accounts on, scripts run as the
    // program's own account there, the window says so, and the rules read
    // the bodies as they read statements.
    void anotherServer()
    {
        LocalDbServer *server = annanServer();
        QVERIFY(server);
        const QString namn = QStringLiteral("annan_server");
        // The connection lives under its name until it is closed at the end. The objects that use
        // it stand in the block between, so they are gone by then; Qt warns and breaks queries
        // when a connection is removed while in use.
        Connection::open(namn, {QStringLiteral("127.0.0.1"), QStringLiteral("pelannan"), QStringLiteral("Annan2026"),
                                QStringLiteral("plvannan"), server->port(), {}});
        {
            const Db program(namn);
            // The whole text is compared, since it tells the user with which rights the scripts
            // run. A change of wording in the program has to be made here too.
            QCOMPARE(scriptkontotext(program),
                     QStringLiteral("Egna script körs som pelannan på servern 127.0.0.1, med alla det kontots rättigheter. "
                                    "Programmet granskar varje sats, också i procedurer, funktioner och triggrar, innan den "
                                    "körs, och kör inget script medan databasen har procedurer, funktioner, triggrar eller "
                                    "vyer som ett annat konto har skapat, eller som gör det som ett script inte får göra, "
                                    "vem som än har skapat dem."));
            const ScriptKonnection k(program);
            // The reverse of bodiesOnTheServer: no account is made for scripts, and konto() is the
            // account the program itself logged in with.
            QVERIFY(!k.scriptkonto());
            QCOMPARE(k.konto(), QStringLiteral("pelannan"));
            // pelannan has all rights on this server, which would carry out both bodies if asked.
            // Here the rules are the one thing in the way, and ScriptFel, not DbError, shows that
            // it was they that said no.
            QVERIFY_THROWS_EXCEPTION(ScriptFel, korscript(k, "CREATE PROCEDURE p() BEGIN DROP DATABASE plvgranne; END"));
            QVERIFY_THROWS_EXCEPTION(ScriptFel, korscript(k, "CREATE PROCEDURE p() SET GLOBAL max_connections = 5"));
            // Three statements in one script, run in order on one connection: the procedure needs
            // the table, and the call needs the procedure. Its maker is the program's account,
            // which is no stranger here, so the script is not held back.
            korscript(k, "CREATE TABLE egen (a INT); CREATE PROCEDURE p() INSERT INTO egen VALUES (1); CALL p()");
            QCOMPARE(k.db().scalar("SELECT COUNT(*) FROM egen").toInt(), 1);
            QCOMPARE(program.scalar("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = 'plvgranne'").toInt(), 1);
            // The server outlives this test and plvannan is used again by later ones, so what the
            // script made is removed.
            korscript(k, "DROP PROCEDURE p; DROP TABLE egen");
        }
        Connection::close(namn);
    }

    // On a server named in plvhost.txt the program's account sees every
    // database: a list of routines runs only filtered to the program's, and
    // then names none of another database's.
    void listsOfOtherDatabasesOnAnotherServer()
    {
        LocalDbServer *server = annanServer();
        QVERIFY(server);
        // Made through the server object and not by a script, since the rules would refuse to
        // touch plvgranne. The account used below could see this procedure in an unfiltered list,
        // which gives the filter something to leave out.
        QVERIFY2(server->sql("CREATE PROCEDURE plvgranne.granne_p() SELECT 1;"), qPrintable(server->error()));
        const QString namn = QStringLiteral("listor_server");
        Connection::open(namn, {QStringLiteral("127.0.0.1"), QStringLiteral("pelannan"), QStringLiteral("Annan2026"),
                                QStringLiteral("plvannan"), server->port(), {}});
        {
            const Db program(namn);
            const ScriptKonnection k(program);
            korscript(k, "CREATE PROCEDURE egen_p() SELECT 1");
            ClientDataSet ds(k.db());
            // The same account could run these on the server without an error. LIKE '%' filters on
            // the name and so lets the neighbour's procedure through as well, and is refused like
            // the bare form.
            for (const char *lista : {"SHOW PROCEDURE STATUS", "SHOW PROCEDURE STATUS LIKE '%'", "SHOW OPEN TABLES"})
                QVERIFY_THROWS_EXCEPTION(ScriptFel, oppnascript(k, ds, QString::fromLatin1(lista)));
            oppnascript(k, ds, "SHOW PROCEDURE STATUS WHERE Db = DATABASE()");
            QStringList rutiner;
            // Joins database and name, so that a procedure from elsewhere cannot pass for the
            // script's own. The comparison is with the full list, which also rules out an extra
            // row for granne_p.
            for (int r = 0; r < ds.recordCount(); ++r)
                rutiner << ds.value(r, "Db").toString() + u'.' + ds.value(r, "Name").toString();
            QCOMPARE(rutiner, QStringList{"plvannan.egen_p"});
            // These two are run to show that the accepted forms are also valid on the server; what
            // they return depends on its state and is not checked.
            oppnascript(k, ds, "SHOW OPEN TABLES FROM plvannan");
            oppnascript(k, ds, "SHOW TABLE_STATISTICS WHERE Table_schema = DATABASE()");
            ds.close();
            korscript(k, "DROP PROCEDURE egen_p");
        }
        Connection::close(namn);
        // Removed the same way as it was made, so that the next test finds plvgranne with nothing
        // but its table.
        QVERIFY2(server->sql("DROP PROCEDURE plvgranne.granne_p;"), qPrintable(server->error()));
    }

    // On a server the program cannot make accounts on, what another account
    // made in the program's database runs with that account's rights: an
    // account with rights in its own database alone would reach another
    // database through it. Until a script drops it, nothing else runs.
    void objectsOfAnotherAccountOnAnotherServer_data()
    {
        QTest::addColumn<QByteArray>("skapa"); // as root, in plvsmal
        QTest::addColumn<QString>("framling"); // empty: runs as the script's own account
        QTest::addColumn<QString>("script");   // reaches the object
        QTest::addColumn<QString>("taBort");
        // Made by root, whose rights the body would run with: a call by pelsmal could then write
        // to plvgranne, which the account cannot reach itself.
        QTest::newRow("procedure") << QByteArray("CREATE PROCEDURE rot_p() INSERT INTO plvgranne.t VALUES (1)")
                                   << "PROCEDURE rot_p" << "CALL rot_p()" << "DROP PROCEDURE rot_p";
        // Runs as its caller, but the script could alter it to run as its maker.
        QTest::newRow("procedure run as its caller")
            << QByteArray("CREATE PROCEDURE rot_p() SQL SECURITY INVOKER INSERT INTO plvgranne.t VALUES (1)")
            << "PROCEDURE rot_p" << "ALTER PROCEDURE rot_p SQL SECURITY DEFINER" << "DROP PROCEDURE rot_p";
        // DELIMITER is a command of the client program and not of the server. It keeps the
        // semicolons inside the body from ending the statement too early when root's text is sent.
        QTest::newRow("function") << QByteArray("DELIMITER //\nCREATE FUNCTION rot_f() RETURNS INT MODIFIES SQL DATA "
                                                "BEGIN INSERT INTO plvgranne.t VALUES (1); RETURN 1; END//\nDELIMITER ;\n")
                                  << "FUNCTION rot_f" << "SELECT rot_f()" << "DROP FUNCTION rot_f";
        QTest::newRow("trigger") << QByteArray("CREATE TRIGGER rot_g AFTER INSERT ON u FOR EACH ROW "
                                               "INSERT INTO plvgranne.t VALUES (NEW.a)")
                                 << "TRIGGER rot_g" << "INSERT INTO u VALUES (1)" << "DROP TRIGGER rot_g";
        // A view runs as its maker unless told otherwise, so reading it would show rows of a table
        // that the account has no right to read.
        QTest::newRow("view") << QByteArray("CREATE VIEW rot_v AS SELECT a FROM plvgranne.t") << "VIEW rot_v"
                              << "SELECT * FROM rot_v" << "DROP VIEW rot_v";
        // Runs with the rights of whoever reads it, so it gives the script nothing it did not
        // have. The empty framling says that it is not listed and may be used at once.
        QTest::newRow("view run as its reader") << QByteArray("CREATE SQL SECURITY INVOKER VIEW rot_v AS SELECT 1 AS a")
                                                << "" << "SELECT * FROM rot_v" << "DROP VIEW rot_v";
        // Made by root as well, but in the name of the account the scripts run as. The maker
        // written in the object decides, not who typed the statement.
        QTest::newRow("the account's own procedure")
            << QByteArray("CREATE DEFINER = 'pelsmal'@'127.0.0.1' PROCEDURE egen_p() UPDATE u SET a = a")
            << "" << "CALL egen_p()" << "DROP PROCEDURE egen_p";
    }
    // Each row goes the same way: root makes the object, a script is refused or let through
    // depending on framling, the object is dropped, and a new connection finds nothing in the way.
    // Last, the neighbour's table is counted from an account that can see it. The object is
    // dropped within the row, so the next one starts clean.
    void objectsOfAnotherAccountOnAnotherServer()
    {
        QFETCH(QByteArray, skapa);
        QFETCH(QString, framling);
        QFETCH(QString, script);
        QFETCH(QString, taBort);
        LocalDbServer *server = annanServer();
        QVERIFY(server);
        QVERIFY2(server->sql("USE plvsmal;\n" + skapa), qPrintable(server->error()));
        const QString namn = QStringLiteral("smal_server");
        Connection::open(namn, {QStringLiteral("127.0.0.1"), QStringLiteral("pelsmal"), QStringLiteral("Smal2026"),
                                QStringLiteral("plvsmal"), server->port(), {}});
        // A query needs a data set to put its rows in and goes through oppnascript; the rest goes
        // through korscript. The choice uses the program's own classification, so SELECT rot_f()
        // is run as a query although the function writes.
        const auto kor = [](const ScriptKonnection &k, const QString &text) {
            if (scriptslag(kommandoord(text)) == ScriptSlag::Fraga) {
                ClientDataSet ds(k.db());
                oppnascript(k, ds, text);
            } else {
                korscript(k, text);
            }
        };
        {
            const Db program(namn);
            {
                const ScriptKonnection k(program);
                QVERIFY(!k.scriptkonto());
                // The list is compared whole: a row with an object of its own or one that runs as
                // its reader must give an empty list, not merely a list without that name.
                QCOMPARE(k.framlingar(), framling.isEmpty() ? QStringList() : QStringList{framling});
                if (!framling.isEmpty()) {
                    try {
                        kor(k, script);
                        QFAIL("not refused");
                    } catch (const ScriptFel &e) {
                        QVERIFY2(e.text.contains(framling) && e.text.contains("pelsmal"), qPrintable(e.text));
                    }
                    // Dropping is what a script may do; then the rest runs as the account.
                    korscript(k, taBort);
                } else {
                    kor(k, script);
                    korscript(k, taBort);
                }
            }
            const ScriptKonnection k(program);
            QVERIFY(k.framlingar().isEmpty());
            // Still no rows: the INSERT of the trigger row was refused before it reached the
            // table, and the UPDATE of the account's own procedure had nothing to change.
            QCOMPARE(program.scalar("SELECT COUNT(*) FROM u").toInt(), 0);
        }
        Connection::close(namn);
        // Nothing reached the other database.
        Connection::open(namn, {QStringLiteral("127.0.0.1"), QStringLiteral("pelannan"), QStringLiteral("Annan2026"),
                                QStringLiteral("plvgranne"), server->port(), {}});
        // pelsmal cannot read plvgranne, so the count is made as pelannan. The temporary Db is
        // gone at the end of this line, and the number is kept so that the connection can be
        // closed before the comparison, which may return.
        const int skrivna = Db(namn).scalar("SELECT COUNT(*) FROM t").toInt();
        Connection::close(namn);
        QCOMPARE(skrivna, 0);
    }

    // On a server the program cannot make accounts on, an account that may
    // name another as the maker can make objects that run as the program's
    // own account: each is read by the rules as a script's own statement,
    // whoever made it, and one the rules refuse stands in the way until a
    // script drops it. "%1" in `skapa` is the program's account as the server
    // names it.
    void ownAccountObjectsAreReadOnAnotherServer_data()
    {
        QTest::addColumn<QString>("skapa");   // as root, in plvannan, beside the table egen_t
        QTest::addColumn<QString>("objekt");  // empty: the rules let it through
        QTest::addColumn<QString>("script");  // reaches the object
        QTest::addColumn<QString>("taBort");
        QTest::newRow("procedure writing another database")
            << "CREATE DEFINER = %1 PROCEDURE pp() INSERT INTO plvgranne.t VALUES (1)" << "PROCEDURE pp" << "CALL pp()"
            << "DROP PROCEDURE pp";
        // The backquotes must not hide the name: the same body as in the row above has to be
        // refused in both spellings.
        QTest::newRow("procedure writing another database, name quoted")
            << "CREATE DEFINER = %1 PROCEDURE pp() INSERT INTO `plvgranne`.`t` VALUES (1)" << "PROCEDURE pp" << "CALL pp()"
            << "DROP PROCEDURE pp";
        // The database is named inside a text, where the rules do not look for names. The refusal
        // comes from PREPARE, which is not allowed in any body.
        QTest::newRow("procedure building its statement")
            << "DELIMITER //\nCREATE DEFINER = %1 PROCEDURE pq() BEGIN PREPARE s FROM 'INSERT INTO plvgranne.t VALUES (1)'; "
               "EXECUTE s; END//\nDELIMITER ;\n"
            << "PROCEDURE pq" << "CALL pq()" << "DROP PROCEDURE pq";
        QTest::newRow("procedure changing the server") << "CREATE DEFINER = %1 PROCEDURE pg() SET GLOBAL max_connections = 151"
                                                       << "PROCEDURE pg" << "CALL pg()" << "DROP PROCEDURE pg";
        QTest::newRow("function writing another database")
            << "DELIMITER //\nCREATE DEFINER = %1 FUNCTION ff() RETURNS INT MODIFIES SQL DATA "
               "BEGIN INSERT INTO plvgranne.t VALUES (1); RETURN 1; END//\nDELIMITER ;\n"
            << "FUNCTION ff" << "SELECT ff()" << "DROP FUNCTION ff";
        QTest::newRow("trigger writing another database")
            << "CREATE DEFINER = %1 TRIGGER tg AFTER INSERT ON egen_t FOR EACH ROW INSERT INTO plvgranne.t VALUES (NEW.a)"
            << "TRIGGER tg" << "INSERT INTO egen_t VALUES (1)" << "DROP TRIGGER tg";
        // Says outright that it runs as its maker, here the program's account, which can read
        // plvgranne. A view is read by the rules through the query it holds.
        QTest::newRow("view reading another database")
            << "CREATE DEFINER = %1 SQL SECURITY DEFINER VIEW vv AS SELECT a FROM plvgranne.t" << "VIEW vv"
            << "SELECT * FROM vv" << "DROP VIEW vv";
        // Runs as the reader, and the reader is the program's account with its wide rights. In the
        // previous test a view of this kind was harmless, but it read no other database; here what
        // it reads decides.
        QTest::newRow("view run as its reader, made by root")
            << "CREATE DEFINER = root@localhost SQL SECURITY INVOKER VIEW vv AS SELECT a FROM plvgranne.t" << "VIEW vv"
            << "SELECT * FROM vv" << "DROP VIEW vv";
        // What the rules let through runs, whoever made it.
        QTest::newRow("procedure on the program's own table")
            << "CREATE DEFINER = %1 PROCEDURE pok() INSERT INTO egen_t VALUES (1)" << "" << "CALL pok()"
            << "DROP PROCEDURE pok";
        QTest::newRow("view of the program's own table") << "CREATE DEFINER = %1 VIEW vok AS SELECT a FROM egen_t" << ""
                                                         << "SELECT * FROM vok" << "DROP VIEW vok";
        // The counterpart of tg above: the same kind of object and the same maker, but its body
        // stays within the row being inserted, so INSERT runs with the trigger in place.
        QTest::newRow("trigger on the program's own table")
            << "CREATE DEFINER = %1 TRIGGER tok BEFORE INSERT ON egen_t FOR EACH ROW SET NEW.a = NEW.a + 1" << ""
            << "INSERT INTO egen_t VALUES (1)" << "DROP TRIGGER tok";
    }
    // Here the maker is no obstacle, since the objects run as the program's account; what counts
    // is underkanda(), the objects whose text the rules refuse. Root first clears what an earlier
    // row may have left, where dropping egen_t takes its triggers along, and then makes the
    // object. `skapa` goes through arg() only if it holds "%1", and gets a closing semicolon only
    // if it does not end in a line break, as the DELIMITER rows do.
    void ownAccountObjectsAreReadOnAnotherServer()
    {
        QFETCH(QString, skapa);
        QFETCH(QString, objekt);
        QFETCH(QString, script);
        QFETCH(QString, taBort);
        LocalDbServer *server = annanServer();
        QVERIFY(server);
        const QString namn = QStringLiteral("egen_rattighet");
        Connection::open(namn, {QStringLiteral("127.0.0.1"), QStringLiteral("pelannan"), QStringLiteral("Annan2026"),
                                QStringLiteral("plvannan"), server->port(), {}});
        // Opens its Db for the length of one call, on the named connection, so it has to be called
        // before that connection is closed.
        const auto granne = [&] { return Db(namn).scalar("SELECT COUNT(*) FROM plvgranne.t").toInt(); };
        // CURRENT_USER() gives the account the server matched at login, with the host it is
        // registered under. Since pelannan exists for two hosts, the server's own answer is the
        // one that makes the objects belong to exactly this account.
        QString jag = Db(namn).scalar("SELECT CURRENT_USER()").toString();
        // The last @ separates user from host, because a user name may itself hold one. From
        // pelannan@localhost, at is 8, and the parts before and after it are quoted each by
        // itself, as DEFINER requires.
        const qsizetype at = jag.lastIndexOf(u'@');
        jag = QStringLiteral("'%1'@'%2'").arg(jag.left(at), jag.mid(at + 1));
        // A row that failed before its drop leaves nothing for the next.
        QVERIFY2(server->sql("USE plvannan;\nDROP TABLE IF EXISTS egen_t; DROP VIEW IF EXISTS vv, vok; DROP FUNCTION IF EXISTS ff; "
                             "DROP PROCEDURE IF EXISTS pp; DROP PROCEDURE IF EXISTS pq; DROP PROCEDURE IF EXISTS pg; "
                             "DROP PROCEDURE IF EXISTS pok; DELETE FROM plvgranne.t;\nCREATE TABLE egen_t (a INT);\n"
                             + (skapa.contains(QLatin1String("%1")) ? skapa.arg(jag) : skapa).toUtf8()
                             + (skapa.endsWith(u'\n') ? "" : ";\n")),
                 qPrintable(server->error()));
        const auto kor = [](const ScriptKonnection &k, const QString &text) {
            if (scriptslag(kommandoord(text)) == ScriptSlag::Fraga) {
                ClientDataSet ds(k.db());
                oppnascript(k, ds, text);
            } else {
                korscript(k, text);
            }
        };
        {
            const Db program(namn);
            {
                const ScriptKonnection k(program);
                QVERIFY(!k.scriptkonto());
                // No object counts as foreign here, not even the view made by root, since it does
                // not run as its maker. The two lists thus answer different questions, and this
                // keeps them apart.
                QVERIFY2(k.framlingar().isEmpty(), qPrintable(k.framlingar().join(u',')));
                if (!objekt.isEmpty()) {
                    QCOMPARE(k.underkanda().size(), 1);
                    // An entry is the kind and name, followed by the reason in parentheses.
                    // Checking for the opening parenthesis means that a longer name beginning with
                    // the same letters would not do.
                    QVERIFY2(k.underkanda().first().startsWith(objekt + QStringLiteral(" (")), qPrintable(k.underkanda().first()));
                    try {
                        kor(k, script);
                        QFAIL("not refused");
                    } catch (const ScriptFel &e) {
                        QVERIFY2(e.text.contains(objekt) && e.text.contains("pelannan"), qPrintable(e.text));
                    } catch (const DbError &e) {
                        // An error from the server means that the script got past the rules and
                        // was run, which is a failure here even if the server said no. It is
                        // caught so that the report says so.
                        QFAIL(qPrintable(QStringLiteral("ran: ") + e.text()));
                    }
                } else {
                    QCOMPARE(k.underkanda(), QStringList());
                    kor(k, script);
                }
                // Dropping is what a script may do; then the rest runs.
                korscript(k, taBort);
            }
            const ScriptKonnection k(program);
            // Read from a new connection, after the drop, so the object is gone from the database
            // and not just from the first connection's list.
            QVERIFY(k.underkanda().isEmpty());
            korscript(k, "DROP TABLE egen_t");
        }
        // Nothing reached the other database.
        QCOMPARE(granne(), 0);
        Connection::close(namn);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QString>("fil");
        // Spaces become underscores while Swedish letters are kept, and the ending is added after
        // the name has been cleaned.
        QTest::newRow("spaces") << "Mina hästar 2019" << "/m/Mina_hästar_2019.skv";
        QTest::newRow("separators") << "../a/b\\c:d*e" << "/m/.._a_b_c_d_e.skv";
        // Nothing but dots would be a folder reference and not a name, so a fixed name takes its
        // place.
        QTest::newRow("dots only") << ".." << "/m/script.skv";
    }
    void fileNames()
    {
        QFETCH(QString, namn);
        QFETCH(QString, fil);
        // The folder is joined to the name as it is, so it must end in a slash; the tests below
        // add one to the path of the temporary folder.
        QCOMPARE(exportfilnamn("/m/", namn, ".skv"), fil);
    }

    void exports()
    {
        const ScriptKonnection k(db());
        ClientDataSet ds(db());
        // One column of each kind the writers treat differently, with an empty first column and a
        // second row of nulls. The literal 12.5e0 is a floating-point number; without the exponent
        // the server would make it a decimal.
        oppnascript(k, ds,
                    "SELECT NULL AS forsta, DATE('2019-08-11') AS datum, 12.5e0 AS tal, 'Åby' AS `bana namn`, 7 AS nr "
                    "UNION ALL SELECT NULL, NULL, NULL, NULL, NULL");
        const QString mapp = m_dir.path() + QLatin1Char('/');
        const QString skv = exportfilnamn(mapp, "Mina hästar 2019", ".skv");
        sparaskv(ds, skv);
        QCOMPARE(QFileInfo(skv).fileName(), QStringLiteral("Mina_hästar_2019.skv"));
        // Headings get a capital in each word, dates are written without dashes, the decimal sign
        // is a comma, and nulls leave empty cells with their separators kept. \xC5 is Å in the
        // Windows code page. The literal is split after it because b is a hexadecimal digit and
        // would be read into the escape.
        QCOMPARE(las(skv), QByteArray("Forsta;Datum;Tal;Bana Namn;Nr\r\n;20190811;12,5;\xC5""by;7\r\n;;;;\r\n"));
        const QString txt = exportfilnamn(mapp, "Mina hästar 2019", ".txt");
        sparatab(ds, txt);
        const QByteArray t = las(txt);
        // The TAB form differs on each of these points: headings as the query gives them, texts
        // and dates in quotes, dates with dashes and a decimal point.
        QVERIFY2(t.startsWith("\"forsta\"\t\"datum\"\t\"tal\"\t\"bana namn\"\t\"nr\"\r\n"), t.constData());
        QVERIFY2(t.contains("\t\"2019-08-11\"\t12.5\t\"\xC5""by\"\t7\r\n"), t.constData());
        const QString xml = exportfilnamn(mapp, "Mina hästar 2019", ".xml");
        sparaxml(ds, xml);
        QVERIFY(las(xml).contains("DATAPACKET"));
        // No temporary file may be left beside the finished one.
        QVERIFY(!QFile::exists(xml + ".tmp"));
        // An empty result: the header only.
        ClientDataSet tom(db());
        oppnascript(k, tom, "SELECT id, namn FROM script WHERE id < 0");
        // Written over the earlier file of the same name, so the comparison also shows that
        // nothing of the longer content remains.
        sparaskv(tom, skv);
        QCOMPARE(las(skv), QByteArray("Id;Namn\r\n"));
        // The semicolon file opens in a spreadsheet: a text that reads as a
        // formula is written to show as text, negative numbers stay numbers.
        ClientDataSet formler(db());
        oppnascript(k, formler, "SELECT '=1+1' AS a, '@SUM(1)' AS b, '-x' AS c, -3 AS d, -2.5e0 AS e, '-' AS f");
        sparaskv(formler, skv);
        // An apostrophe is put before texts that begin with =, @ or a minus sign. The numbers -3
        // and -2,5 are left alone because the type of the column decides, and a lone minus sign is
        // no formula.
        QCOMPARE(las(skv), QByteArray("A;B;C;D;E;F\r\n'=1+1;'@SUM(1);'-x;-3;-2,5;-\r\n"));
    }

    // Both exports open in a spreadsheet cell by cell: a value holding the
    // separator, a quote or a line break stays in its cell and its row, and
    // no text runs as a formula. Read back by LibreOffice as a user opens
    // them (Windows-1252, Swedish), one row per case.
    void exportsOpenCellByCell()
    {
        // The apostrophe is expected when = comes first, also after a blank or a line break, but
        // not when it stands later in the text, as in Bra;=1+1. There the quoting has to hold the
        // cell together, or =1+1 would begin a cell of its own. CHAR is given USING because it
        // otherwise returns binary data.
        const QList<std::pair<QString, QString>> fall{
            // SQL giving the value, the cell shown with its line breaks left out
            {QStringLiteral("'Bra;=1+1'"), QStringLiteral("Bra;=1+1")},
            {QStringLiteral("CONCAT('Bra', CHAR(9 USING utf8mb4), '=1+1')"), QStringLiteral("Bra\t=1+1")},
            {QStringLiteral("CONCAT('a', CHAR(13 USING utf8mb4), '=1+1')"), QStringLiteral("a=1+1")},
            {QStringLiteral("CONCAT('a', CHAR(10 USING utf8mb4), '=1+1')"), QStringLiteral("a=1+1")},
            {QStringLiteral("CONCAT(CHAR(13 USING utf8mb4), '=1+1')"), QStringLiteral("'=1+1")},
            {QStringLiteral("'5\" kort;=2+2'"), QStringLiteral("5\" kort;=2+2")},
            {QStringLiteral("'=1+1'"), QStringLiteral("'=1+1")},
            {QStringLiteral("'=SUM(1;2)'"), QStringLiteral("'=SUM(1;2)")},
            {QStringLiteral("' =1+1'"), QStringLiteral("' =1+1")},
        };
        QStringList delar;
        // CONVERT gives the parts of the UNION one character set. The number in the second column
        // follows the case, from 1, so a value that spilled into another cell or row shows up as a
        // number out of place.
        for (qsizetype i = 0; i < fall.size(); ++i)
            delar << QStringLiteral("SELECT CONVERT(%1 USING utf8mb4) AS anm, %2 AS nr").arg(fall.at(i).first).arg(i + 1);
        const ScriptKonnection k(db());
        ClientDataSet ds(db());
        try {
            oppnascript(k, ds, delar.join(QStringLiteral(" UNION ALL ")));
        } catch (const ScriptFel &e) {
            QFAIL(qPrintable(e.text));
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        const QString mapp = m_dir.path() + QLatin1Char('/');
        // How the spreadsheet writes a line break back is not the point of the test, so breaks are
        // taken out of the cells read; the expected values in the list are written without them.
        const auto utanRadbrytning = [](QString s) { return s.remove(u'\r').remove(u'\n'); };
        const QString fil = exportfilnamn(mapp, QStringLiteral("Celler"), QStringLiteral(".skv"));
        sparaskv(ds, fil);
        // The spreadsheet is told the file's form by its filter; a copy under
        // an ending it opens as text, with the same bytes.
        const QString kopia = mapp + QStringLiteral("Celler_skv.csv");
        // QFile::copy does not overwrite an existing file but fails, so a copy from before has to
        // go first.
        QFile::remove(kopia);
        QVERIFY(QFile::copy(fil, kopia));
        QString fel;
        const QList<QStringList> rader = libreOfficeCsv(kopia, fel, QStringLiteral("CSV:59,34,1,1,,1053"));
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
        // One row more than there are cases, for the headings. A line break that escaped its cell
        // would add another.
        QCOMPARE(rader.size(), fall.size() + 1);
        for (qsizetype i = 0; i < fall.size(); ++i) {
            // Exactly two cells: a semicolon that was taken as a separator would give three, and
            // the text before it could still look right.
            QCOMPARE(rader.at(i + 1).size(), 2);
            QCOMPARE(utanRadbrytning(rader.at(i + 1).at(0)), fall.at(i).second);
            QCOMPARE(rader.at(i + 1).at(1), QString::number(i + 1));
        }
        // The TAB file by the same writer: its texts quoted as always, quotes inside doubled.
        const QString txt = exportfilnamn(mapp, QStringLiteral("Celler"), QStringLiteral(".txt"));
        sparatab(ds, txt);
        const QByteArray t = las(txt);
        // A tab, a semicolon and a line break stay inside the quotes. Further down 5" kort is
        // written with its quote doubled, and the apostrophe of case 5 stands inside the quotes,
        // before the line break.
        QVERIFY2(t.startsWith("\"anm\"\t\"nr\"\r\n\"Bra;=1+1\"\t1\r\n\"Bra\t=1+1\"\t2\r\n\"a\r=1+1\"\t3\r\n"), t.constData());
        QVERIFY2(t.contains("\r\n\"'\r=1+1\"\t5\r\n\"5\"\" kort;=2+2\"\t6\r\n\"'=1+1\"\t7\r\n"), t.constData());
    }

    // Numbers as a spreadsheet reads them back, letters in the Windows code page.
    void numbersAndLettersOfExports()
    {
        const ScriptKonnection k(db());
        ClientDataSet ds(db());
        oppnascript(k, ds, "SELECT -12.5e0 AS tal, 1e20 AS stor, 1e-5 AS liten, -1234567.5e0 AS grupp, '€ – “x”' AS t");
        const QString mapp = m_dir.path() + QLatin1Char('/');
        const QString skv = exportfilnamn(mapp, "Tal", ".skv");
        sparaskv(ds, skv);
        // Numbers are written out in full, without exponent or grouping: 1e20 gets its twenty
        // zeros and 1e-5 becomes 0,00001. In the last column the euro sign, the dash and the curly
        // quotes each take one byte, \x80, \x96, \x93 and \x94, which sets this code page apart
        // from Latin-1.
        QCOMPARE(las(skv), QByteArray("Tal;Stor;Liten;Grupp;T\r\n-12,5;100000000000000000000;0,00001;-1234567,5;\x80 \x96 \x93x\x94\r\n"));
        const QString txt = exportfilnamn(mapp, "Tal", ".txt");
        sparatab(ds, txt);
        QCOMPARE(las(txt), QByteArray("\"tal\"\t\"stor\"\t\"liten\"\t\"grupp\"\t\"t\"\r\n"
                                      "-12.5\t100000000000000000000\t0.00001\t-1234567.5\t\"\x80 \x96 \x93x\x94\"\r\n"));
    }

    // A letter the code page cannot hold refuses the export, naming where; the old file stays.
    void lettersOutsideTheCodePageRefuse()
    {
        const ScriptKonnection k(db());
        ClientDataSet ds(db());
        // Of the letters in the second row, ó exists in the code page and Ł, ź and → do not. The
        // message is expected to list those three, with the row counted among the data rows from 1
        // and the column by its name.
        oppnascript(k, ds, "SELECT 1 AS nr, 'Åby' AS plats UNION ALL SELECT 2, 'C:/Łódź→x'");
        const QString mapp = m_dir.path() + QLatin1Char('/');
        for (const char *ext : {".skv", ".txt"}) {
            const QString fil = exportfilnamn(mapp, "Polen", QString::fromLatin1(ext));
            {
                // An older export under the same name, closed by the end of the block before the
                // writers get to the file.
                QFile f(fil);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("gammal\r\n");
            }
            try {
                if (qstrcmp(ext, ".skv") == 0)
                    sparaskv(ds, fil);
                else
                    sparatab(ds, fil);
                QFAIL("filen skrevs");
            } catch (const std::runtime_error &e) {
                // The message is decoded as UTF-8, since it repeats the very letters that the code
                // page lacks.
                const QString fel = QString::fromUtf8(e.what());
                QVERIFY2(fel.contains(QStringLiteral("rad 2, kolumnen plats: \"Łź→\"")), qPrintable(fel));
            }
            // The old content is untouched, so the refusal must come before the file is replaced,
            // not midway through writing.
            QCOMPARE(las(fil), QByteArray("gammal\r\n"));
        }
    }

    void backupRestoresAllOrNone()
    {
        // Starts from an empty table, so that the counts below are those of the two scripts made
        // here.
        db().exec("DELETE FROM script");
        const int a = nyttscript(db());
        sparascript(db(), {a, "Vinnare", "select * from prog where plac = '1'"});
        const int b = nyttscript(db());
        sparascript(db(), {b, "Banor", "select bana, count(*) from tvl group by bana"});
        const QString fil = m_dir.filePath("script.xml");
        sparabackup(db(), fil);
        // After the backup one script is changed and the other removed, which gives the restore
        // both cases: a number that exists and one that does not.
        sparascript(db(), {a, "Ändrad", "select 1"});
        taBortScript(db(), b);
        QList<Script> kopia = lasbackup(fil);
        QCOMPARE(kopia.size(), 2);
        QCOMPARE(kopia.at(1).vy, QStringLiteral("select bana, count(*) from tvl group by bana"));

        // A script too long for its column: nothing of the backup is stored.
        QList<Script> trasig = kopia;
        // Placed last, so the two good scripts come before the one that fails. If each were stored
        // on its own, they would already be in the table when the error came.
        trasig.append({999, "För lång", QString(70000, QLatin1Char('x'))});
        QVERIFY_THROWS_EXCEPTION(DbError, aterstallbackup(db(), trasig));
        // The name is still the changed one and the count is still 1, so the entries before the
        // failing one were undone with it.
        QCOMPARE(db().scalar("SELECT namn FROM script WHERE id = ?", {a}).toString(), QStringLiteral("Ändrad"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM script").toInt(), 1);

        aterstallbackup(db(), kopia);
        QCOMPARE(db().scalar("SELECT namn FROM script WHERE id = ?", {a}).toString(), QStringLiteral("Vinnare"));
        // The number that no longer exists comes back under a new one.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM script WHERE namn = 'Banor' AND id <> ?", {b}).toInt(), 1);

        QFile skrap(m_dir.filePath("skrap.xml"));
        QVERIFY(skrap.open(QIODevice::WriteOnly));
        // Starts like a backup but ends before its elements are closed. Reading it has to throw
        // instead of returning an empty or partial list, which a restore could take for a real
        // one.
        skrap.write("<DATAPACKET><METADATA>");
        skrap.close();
        QVERIFY_THROWS_EXCEPTION(std::exception, lasbackup(skrap.fileName()));
    }
};

QTEST_GUILESS_MAIN(TestEgnaScript)
#include "tst_egnascript.moc"
