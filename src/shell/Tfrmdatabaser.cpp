/*
 * Lists databases by name and switches the program to the one the user picks. A double click only
 * copies the name to the read-only Edit1 and enables ToolBtnSpara; the switch itself is made by
 * ToolBtnSparaClick, which closes the window when it succeeds. Edit1 thus holds either the active
 * database or a choice not yet carried out. The Tdm is kept by reference and must outlive the
 * window.
 */
#include "Tfrmdatabaser.h"
#include "GridTabbing.h"

#include "DatabaseList.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Tdlgdatabaser.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmdatabaser::Tfrmdatabaser(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmdatabaser"));
    // Closing also destroys the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Databaser"));
    if (mdi)
        laggTillMdi(mdi, this);
    auto *verktyg = new QToolBar(this);
    const auto knapp = [&](const char *namn, const QString &text, QStyle::StandardPixmap ikon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(namn));
        b->setToolTip(text);
        b->setText(text);
        b->setIcon(style()->standardIcon(ikon));
        verktyg->addWidget(b);
        return b;
    };
    ToolBtnSpara = knapp("ToolBtnSpara", QStringLiteral("Spara aktiv databas"), QStyle::SP_DialogSaveButton);
    ToolBtnMina = knapp("ToolBtnMina", QStringLiteral("Mina databaser"), QStyle::SP_FileDialogListView);
    ToolBtnHelp = knapp("ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    // Edit1 starts with the active database, so there is nothing to switch to before a double
    // click.
    ToolBtnSpara->setEnabled(false);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    auto *aktiv = new QGroupBox(QStringLiteral("Aktiv databas"), this);
    (new QVBoxLayout(aktiv))->addWidget(Edit1);
    auto *lista = new QGroupBox(QStringLiteral("Databaser"), this);
    (new QVBoxLayout(lista))->addWidget(ListBox1);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(verktyg);
    lay->addWidget(aktiv);
    lay->addWidget(lista, 1);

    // exec() returns only when the dialog is closed; ToolBtnMinaClick relies on that when it reads
    // the list afterwards.
    visaMina = [](Tdlgdatabaser &d) { d.exec(); };
    enterSomDubbelklick(ListBox1);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &Tfrmdatabaser::ListBox1DblClick);
    connect(ToolBtnSpara, &QToolButton::clicked, this, &Tfrmdatabaser::ToolBtnSparaClick);
    connect(ToolBtnMina, &QToolButton::clicked, this, &Tfrmdatabaser::ToolBtnMinaClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("databaser.htm"))); });
    laddaformpos(this, 70, 100, 480, 370, windowTitle());

    // Unconnected, the list says why it is empty and the window still opens.
    try {
        // Fetched before Edit1 is set, so a DbError here leaves both the list and Edit1 empty.
        ListBox1->addItems(DatabaseList::programDatabases(m_dm.db()));
        Edit1->setText(m_dm.aktivdb);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void Tfrmdatabaser::ListBox1DblClick()
{
    // Without a current item there is no name to copy, and the pointer would be null.
    if (!ListBox1->currentItem())
        return;
    Edit1->setText(ListBox1->currentItem()->text());
    ToolBtnSpara->setEnabled(true);
}

bool Tfrmdatabaser::ToolBtnSparaClick()
{
    // An empty string means the switch succeeded; any other text is the reason it failed.
    const QString fel = DatabaseList::switchTo(m_dm, Edit1->text());
    if (!fel.isEmpty()) {
        ErrorBox::show(this, fel);
        // Back to the database still in use, with the button disabled, so a new try needs a new
        // double click.
        Edit1->setText(m_dm.aktivdb);
        ToolBtnSpara->setEnabled(false);
        return false;
    }
    ToolBtnSpara->setEnabled(false);
    // Runs closeEvent, which stores the position. The deletion waits for the event loop, so the
    // function can still return its result.
    close();
    return true;
}

void Tfrmdatabaser::ToolBtnMinaClick()
{
    Tdlgdatabaser d(m_dm.programDir(), this);
    visaMina(d);
    // The user's own list stands in for the server's until the window opens again.
    ListBox1->clear();
    // Done however the dialog was closed, since its result is not looked at; a cancelled dialog
    // also replaces the server's names.
    ListBox1->addItems(DatabaseList::readOwnList(m_dm.programDir()));
}

void Tfrmdatabaser::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
