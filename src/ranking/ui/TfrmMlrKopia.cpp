/*
 * Saves the equations as XML files in a folder and loads them from it again, each time after a
 * question to the user. FormCreate settles the folder in m_filepath at construction, and both
 * buttons rely on it. The reading and writing are done by EquationBackup, which reports failure by
 * exceptions; the button methods turn these into a single message and write to the status bar only
 * on success. Questions and notices go through the function members bekrafta and meddela, so they
 * can be answered without a message box.
 */
#include "TfrmMlrKopia.h"
#include "DbError.h"
#include "EquationBackup.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "Webbplats.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMessageBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Makes a button with the bar as its parent, which therefore deletes it. The same words serve as
// tooltip and as text, so the button has a caption wherever the icon is not used.
QToolButton *knapp(QToolBar *bar, const char *namn, const QString &tips, QStyle::StandardPixmap ikon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(tips);
    b->setText(tips);
    b->setIcon(bar->style()->standardIcon(ikon));
    bar->addWidget(b);
    return b;
}
} // namespace

TfrmMlrKopia::TfrmMlrKopia(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmMlrKopia"));
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBtnsave = knapp(ToolBar1, "ToolBtnsave", QStringLiteral("Skriv säkerhetskopia"), QStyle::SP_DialogSaveButton);
    ToolBtnblixt = knapp(ToolBar1, "ToolBtnblixt", QStringLiteral("Läs in säkerhetskopia"), QStyle::SP_DialogOpenButton);
    ToolButton2 = knapp(ToolBar1, "ToolButton2", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    StatusBar1 = new PanelStatusBar({250, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->addWidget(ToolBar1);
    lay->addStretch();
    lay->addWidget(StatusBar1);

    // Only the OK button gives true; Cancel, Escape and closing the box all give false. OK is the
    // default, so Enter confirms.
    bekrafta = [this](const QString &fraga) {
        return QMessageBox::question(this, QStringLiteral("Bekräfta"), fraga, QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Ok)
               == QMessageBox::Ok;
    };
    meddela = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    connect(ToolBtnsave, &QToolButton::clicked, this, &TfrmMlrKopia::ToolBtnsaveClick);
    connect(ToolBtnblixt, &QToolButton::clicked, this, &TfrmMlrKopia::ToolBtnblixtClick);
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmMlrKopia::ToolButton2Click);

    // Without an MDI area the form stays an ordinary widget under its parent.
    if (mdi)
        laggTillMdi(mdi, this);
    FormCreate();
}

void TfrmMlrKopia::FormCreate()
{
    laddaformpos(this, 150, 300, 350, 180, QStringLiteral("Säkerhetskopiering av ekvationer"));
    m_filepath = EquationBackup::mapp(m_dm);
    // mkpath also makes missing parent folders and succeeds when the folder already exists. If it
    // fails, saving and loading are both disabled, since each needs the folder, while the help
    // button still works.
    if (!QDir().mkpath(m_filepath)) {
        ToolBtnsave->setEnabled(false);
        ToolBtnblixt->setEnabled(false);
        ErrorBox::show(this, QStringLiteral("Kan inte skapa katalog") + m_filepath);
    }
}

void TfrmMlrKopia::ToolBtnsaveClick()
{
    if (!bekrafta(QStringLiteral("Ok att spara ekvationer till xmlfiler")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Errors are gathered as text and shown after the try block, so that the wait cursor is gone
    // before the message appears.
    QString fel;
    try {
        EquationBackup(m_dm).skriv(m_filepath);
    } catch (const DbError &e) {
        fel = QStringLiteral("Errormessage: ") + e.text();
    } catch (const EquationBackup::Error &e) {
        fel = e.text();
    } catch (const std::exception &e) {
        fel = QString::fromUtf8(e.what());
    }
    // Each override cursor is stacked and needs its own restore. All the catch branches above fall
    // through to this line, so an error does not leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    if (!fel.isEmpty()) {
        ErrorBox::show(this, fel);
        return;
    }
    // Reached only when fel is empty, that is when skriv returned without an exception.
    StatusBar1->setText(0, QStringLiteral(" xml-filer skapade i ") + m_filepath);
}

void TfrmMlrKopia::ToolBtnblixtClick()
{
    if (!bekrafta(QStringLiteral("Ok att ladda ekvationer från xmlfiler")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString fel;
    // Declared outside the try block because the count of new ids is needed after it. After an
    // error the method returns before the value is used.
    EquationBackup::Resultat r;
    try {
        r = EquationBackup(m_dm).las(m_filepath);
    } catch (const DbError &e) {
        fel = QStringLiteral("Errormessage: ") + e.text();
    } catch (const EquationBackup::Error &e) {
        fel = e.text();
    } catch (const std::exception &e) {
        fel = QString::fromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    if (!fel.isEmpty()) {
        // The status bar keeps its earlier text after a failed load, and no notice about new ids
        // is given.
        ErrorBox::show(this, fel);
        return;
    }
    StatusBar1->setText(0, QStringLiteral(" Filer laddade från xml filer"));
    // An equation made after the backup keeps its id; the user should know where the old one went.
    if (r.nyttId > 0)
        meddela(QStringLiteral("%1 ekvation(er) lästes tillbaka under nytt id, eftersom ekvationer gjorda efter "
                               "säkerhetskopian har deras gamla id.")
                    .arg(r.nyttId));
}

void TfrmMlrKopia::ToolButton2Click()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("sakerhetskopieringekv_.htm")));
}

void TfrmMlrKopia::closeEvent(QCloseEvent *e)
{
    // The position is saved at each close, and the event is accepted without any question, so
    // nothing here can keep the window open.
    sparaformpos(this);
    e->accept();
}
