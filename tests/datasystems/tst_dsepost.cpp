/*
 * Drives the mail window end to end: a test stores an account and addresses in the database,
 * presses the send button and then compares what a local mail server received with what the window
 * said. The fixture opens the database and starts the server once, and init() empties tables,
 * messages and mailbox so that counts start from zero. Window messages and error boxes are caught
 * in two lists instead of being shown. Other tests go past the window to the mail client, or put a
 * line that can be cut between a dialog and the database.
 */
#include "CredentialStore.h"
#include "LocalSmtp.h"
#include "LostAnswerLine.h"
#include "DsEpost.h"
#include "PanelStatusBar.h"
#include "SmtpClient.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmEpost.h"
#include "WindowTestFixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Error boxes raised through the fixture end up here, apart from the messages the mail window
// itself gives, which go to m_meddelanden.
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// "Epost" against a real local mail server that requires STARTTLS before a
// login: what arrives, one message per marked address, and what stops a
// sending before anything goes.
class TestDsEpost : public QObject, public WindowTestFixture
{
    Q_OBJECT

    LocalSmtp m_smtp;
    QStringList m_meddelanden;
    // Data modules on lines of their own, for as long as the program runs.
    std::vector<std::unique_ptr<Tdm>> m_lineDms;

    int count(const QString &sql) const { return db().scalar(sql).toInt(); }

    // Builds a window ready to send. typ picks the radio button: 0 sends the saved pages of the
    // bet type, 1 sends the file named in Edit1.
    TfrmEpost *fonster(int typ = 0)
    {
        auto *w = new TfrmEpost(*m_dm);
        w->typ = QStringLiteral("V4");
        w->datum = QStringLiteral("2026-12-12");
        w->bana = QStringLiteral("S");
        // The test server has its own certificate, so the window must be told to accept it;
        // without this line a sending stops before any mail is delivered.
        w->caFil = m_smtp.certificate();
        // Replaces the message box, which would otherwise wait for someone to close it.
        w->meddela = [this](const QString &t) { m_meddelanden << t; };
        w->RadioGroup1->button(typ)->setChecked(true);
        return w;
    }
    // Stores an account that matches the login given to the server in initTestCase(). Calling it
    // again with another password replaces the stored one, because the key is made from the
    // account and the account is unchanged.
    void konto(const QString &losenord = QStringLiteral("hemligt"))
    {
        ds::EpostKonto k{m_smtp.host(), QStringLiteral("spelare"),
                         QStringLiteral("spel@t.example"), QStringLiteral("Systemet på lördag")};
        ds::sparaEpostKonto(db(), k);
        // The password goes to the credential store under a key derived from the account, not to
        // the database along with the other fields.
        CredentialStore::instance().write(ds::epostLosenordNyckel(k), losenord);
    }
    QList<QJsonObject> mottaget() const { return m_smtp.received(); }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("dsepost"), {.errorBox = recordError});
        // start() returns an error text, empty when the server is up. The user and password are
        // the ones konto() stores, so both places must change together.
        const QString fel = m_smtp.start(QStringLiteral("spelare"), QStringLiteral("hemligt"));
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
        // The pages "Spel" sends: the bet type's default names in the html folder.
        const QString html = QDir(m_dm->programDir()).filePath(QStringLiteral("html"));
        QVERIFY(QDir().mkpath(html));
        // The names begin with V4 because fonster() sets that bet type; each page holds its own
        // name, so a mixed-up attachment would show in the comparison.
        for (const char *n : {"V4.html", "V4ramen.html"}) {
            QFile f(QDir(html).filePath(QString::fromLatin1(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("<html>") + n + "</html>");
        }
    }
    void cleanupTestCase()
    {
        // The data modules are released while the fixture is still open. Left to the destructor of
        // the test object, they would outlive what closeFixture() takes down.
        m_lineDms.clear();
        closeFixture();
    }
    void init()
    {
        g_errors.clear();
        m_meddelanden.clear();
        // Emptying the table also matters for the ids: the lost-answer test expects its first
        // address to get id 1.
        db().execDirect(QStringLiteral("DELETE FROM epost"));
        db().execDirect(QStringLiteral("DELETE FROM parm"));
        m_smtp.clear();
    }

    // Three marked addresses of four: three messages in id order, each to one
    // address, over TLS, with the body "typ datum bana" and both pages.
    void oneMessagePerMarkedAddress()
    {
        konto();
        // The addresses are added out of alphabetical order, so the expected c, a, b can come from
        // the id order and not from a sort by name. New addresses are marked from the start, which
        // is why x has to be unmarked afterwards.
        for (const char *a : {"c@t.example", "a@t.example", "x@t.example", "b@t.example"})
            ds::nyEpostAdress(db(), QString::fromLatin1(a));
        db().exec(QStringLiteral("UPDATE epost SET vald = '' WHERE adress = 'x@t.example'"));
        TfrmEpost *w = fonster();
        w->Edit1->setText(QStringLiteral("spelas inte.txt")); // "Spel" ignores the file name
        // The handler is called directly and the sending is over when it returns, so the checks
        // can follow without waiting.
        w->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Epost skickat"));
        const QList<QJsonObject> m = mottaget();
        QCOMPARE(m.size(), 3);
        const QStringList till{QStringLiteral("c@t.example"), QStringLiteral("a@t.example"), QStringLiteral("b@t.example")};
        for (int i = 0; i < 3; ++i) {
            // A one-element array shows that no recipient shares an envelope with another.
            QCOMPARE(m[i][u"to"].toArray(), QJsonArray{till[i]});
            QCOMPARE(m[i][u"from"].toString(), QStringLiteral("spel@t.example"));
            QVERIFY(m[i][u"tls"].toBool());
        }
        // The message read back by Python's mail parser.
        QProcess p;
        // The script opens the server's JSON file for the first mail, parses its data field and
        // prints the subject, the recipient and then one line for each part that is not a
        // container. A part without a file name prints a dash, which marks the body; a part that
        // is not text is decoded from bytes.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import email,json,sys\n"
                                "from email import policy\n"
                                "m=email.message_from_string(json.load(open(sys.argv[1]))['data'],policy=policy.default)\n"
                                "print(m['subject']);print(m['to'])\n"
                                "for part in m.walk():\n"
                                "  if part.get_content_maintype()!='multipart':\n"
                                "    print(part.get_filename() or '-', part.get_content().strip() if part.get_content_maintype()=='text' else part.get_content().decode())\n"),
                 m_smtp.mailFile(0)});
        QVERIFY(p.waitForFinished(30000));
        // The order is part of the check: the body comes first, then the page and then the frame
        // page. Skipping empty parts drops the blank piece after the last line break.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("Systemet på lördag"), QStringLiteral("c@t.example"),
                              QStringLiteral("- V4 2026-12-12 S"), QStringLiteral("V4.html <html>V4.html</html>"),
                              QStringLiteral("V4ramen.html <html>V4ramen.html</html>")}));
        QVERIFY(g_errors.isEmpty());
    }

    // A message Python's strict mail policy reads without a defect: the
    // subject in encoded words of at most 75 characters, no line over 78,
    // a Message-ID, the page as text/html and its Swedish file name as an
    // RFC 2231 parameter; a domain with Swedish letters goes in its ASCII form.
    void theMessageIsStandard()
    {
        // Long and full of Swedish letters, so the subject cannot fit in one encoded word and has
        // to be split and folded.
        const QString amne = QStringLiteral("Systemet på lördag: V75 på Åby med många hästar och ännu fler rader att rätta");
        ds::EpostKonto k{m_smtp.host(), QStringLiteral("spelare"), QStringLiteral("spel@t.example"), amne};
        ds::sparaEpostKonto(db(), k);
        CredentialStore::instance().write(ds::epostLosenordNyckel(k), QStringLiteral("hemligt"));
        ds::nyEpostAdress(db(), QStringLiteral("kalle@räksmörgås.se"));
        QTemporaryDir dir;
        // The name has spaces, Swedish letters and a dash outside ASCII, so a plain quoted file
        // name parameter would not do.
        const QString namn = QStringLiteral("Resultat lördag Åby – V75 systemet med en lång beskrivning av dagens spel.html");
        const QString fil = dir.filePath(namn);
        {
            // The inner block closes the file, so its bytes are on disk before the window reads
            // it.
            QFile f(fil);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("<html>Åby</html>").toUtf8());
        }
        TfrmEpost *w = fonster(1);
        w->Edit1->setText(fil);
        w->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        const QList<QJsonObject> m = mottaget();
        QCOMPARE(m.size(), 1);
        // The envelope already carries the ASCII form of the domain, while the part before @ is
        // unchanged.
        QCOMPARE(m[0][u"to"].toArray(), QJsonArray{QStringLiteral("kalle@xn--rksmrgs-5wao1o.se")});
        QProcess p;
        // The checking script is found through PEL_SOURCE_DIR, so that variable must point at the
        // source tree when the test runs.
        p.start(QStringLiteral("/usr/bin/python3"),
                {qEnvironmentVariable("PEL_SOURCE_DIR") + QStringLiteral("/tests/datasystems/data/mailcheck.py"), m_smtp.mailFile(0)});
        QVERIFY(p.waitForFinished(30000));
        // Joined, so that a failure shows the whole reading.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                 (QStringList{QStringLiteral("subject ") + amne, QStringLiteral("to kalle@xn--rksmrgs-5wao1o.se"),
                              QStringLiteral("message-id ja"), QStringLiteral("text/plain - V4 2026-12-12 S"),
                              QStringLiteral("text/html ") + namn + QStringLiteral(" <html>Åby</html>")})
                     .join(u'\n'));
        delete w;
    }

    // An address that is not an address sends nothing at all, to no one: a
    // line break in it would give the server a second RCPT TO.
    void addressesThatAreNotAddresses_data()
    {
        QTest::addColumn<QString>("adress");
        QTest::addColumn<bool>("avsandare");
        QTest::addColumn<QString>("fel");
        // The expected message shows the line break as the visible characters \r\n, so a bad
        // address cannot break up the text of the message either.
        QTest::newRow("line break") << "b@t.example\r\nRCPT TO:<ond@t.example>" << false
                                    << "'b@t.example\\r\\nRCPT TO:<ond@t.example>' är ingen epostadress.";
        QTest::newRow("bracket") << "b@t.example>" << false << "'b@t.example>' är ingen epostadress.";
        QTest::newRow("space") << "b c@t.example" << false << "'b c@t.example' är ingen epostadress.";
        QTest::newRow("no at") << "t.example" << false << "'t.example' är ingen epostadress.";
        QTest::newRow("bad domain") << "b@-t.example" << false << "'b@-t.example' är ingen epostadress.";
        QTest::newRow("two dots") << "b..c@t.example" << false << "'b..c@t.example' är ingen epostadress.";
        // Swedish letters are accepted in a domain, which has an ASCII form, but not before @, so
        // this row has a message of its own.
        QTest::newRow("swedish before at") << "åsa@t.example" << false << "'åsa@t.example' har andra tecken än a–z före @";
        // With avsandare true the bad text is used as the sender and the list holds one good
        // recipient.
        QTest::newRow("sender with line break") << "spel@t.example\nBcc: ond@t.example" << true
                                                << "'spel@t.example\\nBcc: ond@t.example' är ingen epostadress.";
    }
    void addressesThatAreNotAddresses()
    {
        QFETCH(QString, adress);
        QFETCH(bool, avsandare);
        QFETCH(QString, fel);
        ds::EpostKonto k{m_smtp.host(), QStringLiteral("spelare"), avsandare ? adress : QStringLiteral("spel@t.example"),
                         QStringLiteral("V4")};
        ds::sparaEpostKonto(db(), k);
        CredentialStore::instance().write(ds::epostLosenordNyckel(k), QStringLiteral("hemligt"));
        // A good address comes first in id order. If addresses were checked one at a time during
        // the sending, this one would already have got its mail.
        ds::nyEpostAdress(db(), QStringLiteral("a@t.example"));
        if (!avsandare)
            ds::nyEpostAdress(db(), adress);
        TfrmEpost *w = fonster();
        w->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden.size(), 1);
        QVERIFY2(m_meddelanden[0].contains(fel), qPrintable(m_meddelanden[0]));
        // The closing sentence is a promise to the user, and the empty mailbox below checks that
        // it holds.
        QVERIFY2(m_meddelanden[0].endsWith(QStringLiteral("Ingen epost är skickad.")), qPrintable(m_meddelanden[0]));
        QCOMPARE(mottaget().size(), 0);
        delete w;
    }

    // The client itself hands no line break, bracket or space to the server.
    void theClientRefusesAnEnvelopeThatIsNotAnAddress()
    {
        // The request is filled in by hand to get past the checks the window makes, so the refusal
        // has to come from the client.
        SmtpRequest r;
        r.host = m_smtp.host();
        r.user = QStringLiteral("spelare");
        r.password = QStringLiteral("hemligt");
        r.caFile = m_smtp.certificate();
        r.from = QStringLiteral("spel@t.example");
        // The text is shaped to fit between the brackets of a recipient command: with < before it
        // and > after it, it would read as two complete RCPT TO lines.
        r.to = QStringLiteral("b@t.example>\r\nRCPT TO:<ond@t.example");
        r.message = "Subject: x\r\n\r\nx\r\n";
        CurlSmtpClient c;
        // Stays empty if nothing is thrown, so a send that goes through fails the comparison
        // instead of looking like some error kind.
        std::optional<HttpError::Kind> slag;
        try {
            c.send(r);
        } catch (const HttpError &e) {
            slag = e.kind();
        }
        QCOMPARE(slag, std::optional(HttpError::BadAddress));
        QCOMPARE(mottaget().size(), 0);
    }

    // What stops a sending before anything goes.
    void nothingIsSent_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("fil");
        QTest::addColumn<bool>("harKonto");
        QTest::addColumn<bool>("adresser");
        QTest::addColumn<QString>("fel");
        QTest::newRow("no file name") << 1 << "" << true << true << "Filnamn måste anges";
        QTest::newRow("no such file") << 1 << "/finns/inte.txt" << true << true << "Filen /finns/inte.txt finns inte";
        QTest::newRow("no account") << 0 << "" << false << true << "Epostuppgifter saknas.";
        QTest::newRow("no addresses") << 0 << "" << true << false << "Epostadresser saknas";
        // An empty fel stands for the case where addresses exist but none is marked. That is no
        // error: the window reports the mail as sent, with zero messages.
        QTest::newRow("none marked") << 0 << "" << true << true << "";
    }
    void nothingIsSent()
    {
        QFETCH(int, typ);
        QFETCH(QString, fil);
        QFETCH(bool, harKonto);
        QFETCH(bool, adresser);
        QFETCH(QString, fel);
        if (harKonto)
            konto();
        if (adresser) {
            ds::nyEpostAdress(db(), QStringLiteral("a@t.example"));
            // Unmarks the address for that last row; the other rows keep it marked, so that what
            // stops them is the fault they name.
            if (fel.isEmpty())
                db().exec(QStringLiteral("UPDATE epost SET vald = ''"));
        }
        TfrmEpost *w = fonster(typ);
        w->Edit1->setText(fil);
        w->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden, fel.isEmpty() ? QStringList{} : QStringList{fel});
        // A run that is stopped early leaves the status bar blank, so the user does not see a
        // success text beside the error.
        QCOMPARE(w->StatusBar1->text(0), fel.isEmpty() ? QStringLiteral(" Epost skickat") : QString());
        QCOMPARE(mottaget().size(), 0);
        delete w;
    }

    // A result file goes as the one attachment; a password the server
    // refuses ends the run with the server's words.
    void aResultFileAndARefusedLogin()
    {
        konto();
        ds::nyEpostAdress(db(), QStringLiteral("a@t.example"));
        QTemporaryDir dir;
        const QString fil = dir.filePath(QStringLiteral("Res_261212_S.html"));
        {
            QFile f(fil);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("resultat");
        }
        TfrmEpost *w = fonster(1);
        // Stands in for the file dialog. It holds a reference to fil, which therefore has to live
        // as long as the button can be pressed.
        w->valjFil = [&fil](const QString &) { return fil; };
        w->Button1->click();
        QCOMPARE(w->Edit1->text(), fil);
        w->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QCOMPARE(mottaget().size(), 1);
        QVERIFY(mottaget()[0][u"data"].toString().contains(QStringLiteral("filename=\"Res_261212_S.html\"")));

        // The same window is used again after the password has been changed in the store, so the
        // password has to be fetched at each sending and not kept from the first.
        konto(QStringLiteral("fel"));
        w->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden.size(), 1);
        QVERIFY2(m_meddelanden[0].startsWith(QStringLiteral("Epost kunde inte skickas: ")), qPrintable(m_meddelanden[0]));
        // The count tells how far the run came: the refused login stopped it before the first of
        // one message.
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" 0 av 1 skickade"));
        // Still the one message from the first sending; the refused run added nothing.
        QCOMPARE(mottaget().size(), 1);
        delete w;
    }

    // A server whose certificate is not trusted gets no password.
    void anUntrustedServerGetsNothing()
    {
        konto();
        ds::nyEpostAdress(db(), QStringLiteral("a@t.example"));
        TfrmEpost *w = fonster();
        // Takes back the certificate that fonster() handed over, while the account, password and
        // address stay valid, so trust in the server is the one thing that differs from a working
        // sending.
        w->caFil.clear();
        w->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden.size(), 1);
        QCOMPARE(mottaget().size(), 0);
        delete w;
    }

    // The account dialog stores the account in parm and the password only in
    // the protected store; the address dialog marks new rows and toggles them.
    void theAccountAndTheAddressDialogs()
    {
        TfrmEpost *w = fonster();
        // Takes the place of running the dialog: it fills in the fields and answers as if OK was
        // pressed. The cast is unchecked, so this must be set before ToolBtnEpost is clicked and
        // replaced before a button that opens another dialog.
        w->visaModal = [](QDialog &d) {
            auto &k = static_cast<TdlgEpostInfo &>(d);
            k.Mailhost->setText(QStringLiteral("smtp.t.example"));
            k.Userid->setText(QStringLiteral("jag"));
            k.Password->setText(QStringLiteral("lösen"));
            k.Emailfrom->setText(QStringLiteral("jag@t.example"));
            k.Amne->setText(QStringLiteral("V75"));
            return int(QDialog::Accepted);
        };
        w->ToolBtnEpost->click();
        const ds::EpostKonto k = ds::lasEpostKonto(db());
        QCOMPARE(k.mailhost, QStringLiteral("smtp.t.example"));
        QCOMPARE(k.subject, QStringLiteral("V75"));
        // Looks for a password in any row, so a copy left in the database fails the test even if
        // the store has it too.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM parm WHERE mailpassword IS NOT NULL")), 0);
        QCOMPARE(CredentialStore::instance().read(ds::epostLosenordNyckel(k)).value_or(QString()), QStringLiteral("lösen"));

        w->visaModal = [](QDialog &d) {
            auto &a = static_cast<TdlgEpost &>(d);
            a.laggTill(QStringLiteral("ny@t.example"));
            // An empty address still makes a row, marked like the others; it is needed for the
            // double click on row 1 below.
            a.laggTill(QString());
            return int(QDialog::Accepted);
        };
        w->ToolBtnSearch->click();
        std::vector<ds::EpostAdress> rader = ds::lasEpostAdresser(db());
        QCOMPARE(rader.size(), std::size_t(2));
        QCOMPARE(rader[0].vald, QStringLiteral("X"));
        QCOMPARE(rader[1].id, rader[0].id + 1);
        TdlgEpost dlg(*m_dm);
        // The first row was marked with X, so one double click clears the mark.
        dlg.DBGrid1DblClick(0);
        dlg.DBGrid1DblClick(1); // no address: nothing changes
        // The list read earlier is a copy, so the rows are fetched again to see what the double
        // clicks stored.
        rader = ds::lasEpostAdresser(db());
        QCOMPARE(rader[0].vald, QString());
        QCOMPARE(rader[1].vald, QStringLiteral("X"));
        delete w;
    }

    // "Ny post" loses its commit's answer, and the server may stay away a
    // while. Whether it committed or not, the address pressed again once the
    // server answers is one row, shown once; the field keeps an address not
    // known to be stored.
    void lostCommitAnswerAddsTheAddressOnce_data()
    {
        LostAnswerLine::addCommitCuts();
    }
    void lostCommitAnswerAddsTheAddressOnce()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        // The dialog gets a data module whose traffic runs through the line, while db() keeps its
        // own connection. That lets the test look at the table even when the dialog cannot. The
        // name is built from cut and away, so the rows of the test do not share one.
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("epost_line_%1_%2").arg(cut).arg(away), m_lineDms);
        TdlgEpost dlg(*dm);
        QPushButton *ny = nullptr;
        // The button is looked up by its caption, so a changed caption makes the QVERIFY below
        // fail.
        for (QPushButton *b : dlg.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Ny post"))
                ny = b;
        QVERIFY(ny);
        const QString adress = QStringLiteral("ny@t.example");
        // Writes a row as id|address|mark, so one comparison covers number, content and mark.
        auto adresser = [this] {
            QStringList l;
            for (const ds::EpostAdress &a : ds::lasEpostAdresser(db()))
                l << QStringLiteral("%1|%2|%3").arg(a.id).arg(a.adress, a.vald);
            return l;
        };

        // The cut has to be armed before the click, since it strikes the commit that the click
        // causes. For the away rows the line is also told to refuse new connections, which keeps
        // the dialog from asking again what happened.
        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        dlg.EditNy->setText(adress);
        ny->click();
        // Confirms that the cut really took place; otherwise the checks below could pass on an
        // ordinary commit.
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        // A cut after the commit means the row is stored and only the answer is lost; with the
        // other cut the row never got in.
        const bool stored = cut == QLatin1String("after");
        QCOMPARE(adresser().size(), stored ? 1 : 0);
        if (!away && stored) {
            // Asked at once: the address is there, shown, and the field is free.
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
            QCOMPARE(dlg.EditNy->text(), QString());
        } else {
            // While the server is away the list cannot be read again either.
            QCOMPARE(g_errors.size(), away ? 2 : 1);
            if (away)
                QVERIFY2(g_errors.first().contains(QStringLiteral("går inte att avgöra om de sparades")),
                         qPrintable(g_errors.first()));
            // The dialog cannot show that the address is stored, so it leaves the text for another
            // try.
            QCOMPARE(dlg.EditNy->text(), adress);
            if (away)
                QVERIFY(line.arm(QStringLiteral("accept")));
            g_errors.clear();
            // The second press covers both outcomes: it adds the row if the first commit was lost,
            // and must recognise it if the row was stored after all.
            ny->click();
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        }
        // The same end state holds for all combinations of cut and away: one row with id 1,
        // marked.
        QCOMPARE(adresser(), QStringList{QStringLiteral("1|ny@t.example|X")});
        QCOMPARE(dlg.DBGrid1->rowCount(), 1);
        QCOMPARE(dlg.EditNy->text(), QString());
        // Another address after an answered one is a row of its own.
        dlg.EditNy->setText(QStringLiteral("andra@t.example"));
        // Guards against the dialog still treating the earlier address as unsettled and swallowing
        // a new one.
        ny->click();
        QCOMPARE(adresser().size(), 2);
    }

    void mailHostAddresses_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("url");
        // Without a port the client uses 587 and a plain smtp address, where encryption starts
        // with STARTTLS.
        QTest::newRow("name") << "smtp.t.example" << "smtp://smtp.t.example:587";
        QTest::newRow("port") << "localhost:2525" << "smtp://localhost:2525";
        // Port 465 switches the scheme to smtps, where TLS is there from the first byte.
        QTest::newRow("465") << "smtp.t.example:465" << "smtps://smtp.t.example:465";
        // Anything beyond a host and an optional port gives an empty address, so the account field
        // cannot choose its own scheme or path.
        QTest::newRow("scheme") << "smtp://evil/x" << "";
        QTest::newRow("path") << "host/x" << "";
        QTest::newRow("empty") << "" << "";
    }
    void mailHostAddresses()
    {
        QFETCH(QString, host);
        QFETCH(QString, url);
        QCOMPARE(CurlSmtpClient::url(host), url);
    }
};

// The tests create widgets, so they need the main function that sets up a full application object.
QTEST_MAIN(TestDsEpost)
#include "tst_dsepost.moc"
