/*
 * Lists the HTML files of one folder and deletes old ones by a chosen date. The constructor builds
 * the window and fills the list with lasFiler. ToolBtnBlixtClick passes the folder and the date to
 * Htmlfiler::gallra, reads the folder again and reports the outcome. Both work on filepath, which
 * is read anew at each call.
 */
#include "Tfrmhtmlfiler.h"

#include "Clock.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Htmlfiler.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmhtmlfiler::Tfrmhtmlfiler(QMdiArea *mdi, const QString &mapp, QWidget *parent) : QWidget(parent), filepath(mapp)
{
    setObjectName(QStringLiteral("frmhtmlfiler"));
    // The window is destroyed when closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("HTML-filer"));
    if (mdi)
        laggTillMdi(mdi, this);
    auto *verktyg = new QToolBar(this);
    const auto knapp = [&](const char *namn, const QString &text, QStyle::StandardPixmap ikon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(namn));
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(style()->standardIcon(ikon));
        verktyg->addWidget(b);
        return b;
    };
    ToolBtnEmpty = knapp("ToolBtnEmpty", QStringLiteral("Töm"), QStyle::SP_DialogResetButton);
    ToolBtnBlixt = knapp("ToolBtnBlixt", QStringLiteral("Gallra oddsfiler"), QStyle::SP_TrashIcon);
    ToolBtnHelp = knapp("ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    // Starts at today's date as the program's Clock gives it, so a replaced or fixed clock would
    // be followed here too.
    DateTimePicker1 = new QDateEdit(Clock::instance().now().date(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    StatusBar1 = new PanelStatusBar({300}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *rad = new QHBoxLayout;
    rad->addWidget(new QLabel(QStringLiteral("Radera filer före datum"), this));
    rad->addWidget(DateTimePicker1);
    rad->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(verktyg);
    lay->addLayout(rad);
    lay->addWidget(FileListBox1, 1);
    lay->addWidget(StatusBar1);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &Tfrmhtmlfiler::ToolBtnBlixtClick);
    laddaformpos(this, 60, 60, 420, 500, windowTitle());
    // Comes last because it needs both filepath and the finished FileListBox1.
    lasFiler();
}

void Tfrmhtmlfiler::lasFiler()
{
    // addItems appends, so without this a second reading would show each remaining file twice.
    FileListBox1->clear();
    FileListBox1->addItems(Htmlfiler::filer(filepath));
}

void Tfrmhtmlfiler::ToolBtnBlixtClick()
{
    QStringList kvar;
    // The date goes over as text, 3 May 2024 as "2024-05-03", a form in which text order is also
    // date order. The names that could not be deleted come back in kvar.
    const int n = Htmlfiler::gallra(filepath, DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")), &kvar);
    // Read again from the folder, so the list shows what is really left, including files that
    // could not be deleted.
    lasFiler();
    StatusBar1->setText(0, QStringLiteral(" Antal raderade: ") + QString::number(n));
    // A partial failure still shows its count: with 3 files deleted and a.html and b.html left,
    // the status bar says 3 and the box names "a.html, b.html".
    if (!kvar.isEmpty())
        ErrorBox::show(this, QStringLiteral("Kunde inte radera: ") + kvar.join(QStringLiteral(", ")));
}
