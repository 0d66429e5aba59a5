#include "Tfrmmeny.h"
#include "ErrorBox.h"
#include "TdlgLosenord.h"
#include "Tdm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>

Tfrmmeny::Tfrmmeny(QWidget *parent)
    : QMainWindow(parent)
    , m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmmeny"));
    setWindowTitle(QStringLiteral("Pelmoran"));
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);

    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar1"));
    sb->setSizeGripEnabled(false);
    const int widths[] = {250, 200, 200, 200, 50};
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(sb);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        l->setFixedWidth(widths[i]);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        sb->addWidget(l);
        m_panels << l;
    }
    byggmeny();
}

Tfrmmeny::~Tfrmmeny() = default;

QString Tfrmmeny::FormCreate()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    homepath = QDir::cleanPath(base + QStringLiteral("/Pelmoran")) + QLatin1Char('/');
    if (!QDir().mkpath(homepath))
        return QStringLiteral("Kan inte skapa katalog") + homepath;
    return {};
}

void Tfrmmeny::byggmeny()
{
    QMenuBar *cal = menuBar();
    cal->setObjectName(QStringLiteral("cal"));

    QMenu *inst = cal->addMenu(QStringLiteral("&Inställningar"));
    inst->setObjectName(QStringLiteral("Instllningar1"));
    QAction *pw = inst->addAction(QStringLiteral("&Databaslösenord..."));
    pw->setObjectName(QStringLiteral("Databaslosenord1"));
    connect(pw, &QAction::triggered, this, &Tfrmmeny::Databaslosenord1Click);

    m_fonster = cal->addMenu(QStringLiteral("&Fönster"));
    m_fonster->setObjectName(QStringLiteral("Fnster1"));
    connect(m_fonster, &QMenu::aboutToShow, this, &Tfrmmeny::fyllFonster);
}

void Tfrmmeny::fyllFonster()
{
    m_fonster->clear();
    QAction *all = m_fonster->addAction(QStringLiteral("&Stäng alla"));
    all->setObjectName(QStringLiteral("Stngalla1"));
    connect(all, &QAction::triggered, this, &Tfrmmeny::stangalla);
    const QList<QMdiSubWindow *> list = m_mdi->subWindowList();
    if (!list.isEmpty())
        m_fonster->addSeparator();
    int n = 0;
    for (QMdiSubWindow *w : list) {
        QAction *a = m_fonster->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
    }
}

QMdiSubWindow *Tfrmmeny::addChild(QWidget *w)
{
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

bool Tfrmmeny::finnsmdichild(const QString &namn) const
{
    const QList<QMdiSubWindow *> list = m_mdi->subWindowList();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if ((*it)->windowTitle().contains(namn, Qt::CaseSensitive))
            return true;
    return false;
}

void Tfrmmeny::stangalla()
{
    // Timer ticks may run between two releases, so the active child is asked for anew on every pass.
    while (!m_mdi->subWindowList().isEmpty()) {
        QMdiSubWindow *w = m_mdi->activeSubWindow();
        if (!w)
            w = m_mdi->subWindowList().last();
        delete w;
        QCoreApplication::processEvents();
    }
}

void Tfrmmeny::closeEvent(QCloseEvent *e)
{
    stangalla();
    e->accept();
}

QString Tfrmmeny::statusPanel(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void Tfrmmeny::setStatusPanel(int panel, const QString &text)
{
    if (panel < 0 || panel >= m_panels.size())
        return;
    m_panels[panel]->setText(text);
    m_panels[panel]->repaint();
}

void Tfrmmeny::showError(const QString &text)
{
    ErrorBox::show(isVisible() ? this : nullptr, text);
}

void Tfrmmeny::Databaslosenord1Click()
{
    if (!m_dm)
        return;
    TdlgLosenord dlg(m_dm->hostname, m_dm->username, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_dm->closeConnection();
    m_dm->initieradm();
}
