/*
 * Lists the saved pages of a folder and deletes those older than a chosen date. The constructor
 * builds the window and fills the list through visaFiler. ToolBtnBlixtClick finds the older files,
 * has fraga confirm, lets HtmlFiler delete them and then fills the list again. The folder in
 * filepath is shared by the listing, the search and the deletion.
 */
#include "Tfrmhtmlfiler.h"

#include "Clock.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "HtmlFiler.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmhtmlfiler::Tfrmhtmlfiler(QMdiArea *mdi, const QString &folder, QWidget *parent)
    : QWidget(parent)
    , filepath(folder)
{
    setObjectName(QStringLiteral("frmhtmlfiler"));
    // Closing destroys the window, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("HTML-filer"));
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
    ToolBtnEmpty = knapp("ToolBtnEmpty", QStringLiteral("Töm"), QStyle::SP_DialogResetButton);
    ToolBtnBlixt = knapp("ToolBtnBlixt", QStringLiteral("Gallra oddsfiler"), QStyle::SP_TrashIcon);
    ToolBtnHelp = knapp("ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    DateTimePicker1 = new QDateEdit(Clock::instance().today(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    StatusBar1 = new PanelStatusBar({250}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Radera filer före datum"), DateTimePicker1);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(verktyg);
    lay->addLayout(form);
    lay->addWidget(FileListBox1, 1);
    lay->addWidget(StatusBar1);
    // Kept as a replaceable function so that the deletion can run without a message box. Cancel is
    // the default button, so a plain Enter deletes nothing.
    fraga = [this](const QString &text) {
        return QMessageBox::question(this, QStringLiteral("HTML-filer"), text, QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Cancel)
               == QMessageBox::Ok;
    };
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &Tfrmhtmlfiler::ToolBtnBlixtClick);
    visaFiler();
    laddaformpos(this, 50, 50, 400, 450, windowTitle());
}

// Clears first, since addItems appends and a second call would otherwise show the files twice.
void Tfrmhtmlfiler::visaFiler()
{
    FileListBox1->clear();
    FileListBox1->addItems(HtmlFiler::filer(filepath));
}

// Returns 0 without asking when no file is older than the date, -1 when the user declines, and
// otherwise the number deleted.
int Tfrmhtmlfiler::ToolBtnBlixtClick()
{
    const QDate fore = DateTimePicker1->date();
    const QStringList aldre = HtmlFiler::aldre(filepath, fore);
    if (aldre.isEmpty()) {
        StatusBar1->setText(0, QStringLiteral(" Antal raderade: 0"));
        return 0;
    }
    // The last three values go into one arg call, which replaces them in a single pass; a percent
    // sign and digit in the folder name is then not taken for a placeholder.
    if (!fraga(QStringLiteral("%1 sparade odds- och strecksidor från före %2 tas bort ur %3, till exempel %4.\n\nOK att "
                              "radera dem?")
                   .arg(aldre.size())
                   .arg(fore.toString(Qt::ISODate), filepath, aldre.first())))
        return -1;
    // Collects the files that could not be deleted; they are named to the user after the list and
    // the count have been updated.
    QStringList kvar;
    const int n = HtmlFiler::gallra(filepath, fore, &kvar);
    visaFiler();
    StatusBar1->setText(0, QStringLiteral(" Antal raderade: %1").arg(n));
    if (!kvar.isEmpty())
        ErrorBox::show(this, QStringLiteral("Dessa filer kunde inte raderas:\n") + kvar.join(u'\n'));
    return n;
}

// The position is saved while the window still exists, as accepting the event leads to its
// deletion.
void Tfrmhtmlfiler::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
