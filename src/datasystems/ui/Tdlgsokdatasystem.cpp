#include "Tdlgsokdatasystem.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Webbplats.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Enter in the grid chooses the row as "&OK" does.
class EnterFilter : public QObject
{
public:
    explicit EnterFilter(QDialog *d) : QObject(d), m_d(d) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                m_d->accept();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QDialog *m_d;
};

} // namespace

Tdlgsokdatasystem::Tdlgsokdatasystem(const Db &db, bool harRam, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("dlgsokdatasystem"));
    setWindowTitle(QStringLiteral("Sök Datasystem"));
    resize(520, 420);

    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Typ"),
                                        QStringLiteral("Sparad"), QStringLiteral("Id")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->installEventFilter(new EnterFilter(this));
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    auto *nav = new QHBoxLayout;
    auto navKnapp = [&](const char *name, const char *hint, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(style()->standardIcon(icon));
        nav->addWidget(b);
        return b;
    };
    NavForsta = navKnapp("NavForsta", "Första posten", QStyle::SP_MediaSkipBackward);
    NavForeg = navKnapp("NavForeg", "Föregående post", QStyle::SP_MediaSeekBackward);
    NavNasta = navKnapp("NavNasta", "Nästa post", QStyle::SP_MediaSeekForward);
    NavSista = navKnapp("NavSista", "Sista posten", QStyle::SP_MediaSkipForward);
    NavTaBort = navKnapp("NavTaBort", "Ta bort", QStyle::SP_TrashIcon);
    nav->addStretch(1);
    connect(NavForsta, &QToolButton::clicked, this, [this] { valj(0); });
    connect(NavForeg, &QToolButton::clicked, this, [this] { valj(DBGrid1->currentRow() - 1); });
    connect(NavNasta, &QToolButton::clicked, this, [this] { valj(DBGrid1->currentRow() + 1); });
    connect(NavSista, &QToolButton::clicked, this, [this] { valj(DBGrid1->rowCount() - 1); });
    connect(NavTaBort, &QToolButton::clicked, this, &Tdlgsokdatasystem::taBort);

    auto *urvalBox = new QGroupBox(QStringLiteral("Urval"), this);
    urvalBox->setObjectName(QStringLiteral("Urval"));
    auto *ul = new QHBoxLayout(urvalBox);
    Allt = new QRadioButton(QStringLiteral("Allt"), urvalBox);
    Allt->setObjectName(QStringLiteral("Allt"));
    EnbartVillkor = new QRadioButton(QStringLiteral("Enbart villkor"), urvalBox);
    EnbartVillkor->setObjectName(QStringLiteral("EnbartVillkor"));
    Allt->setChecked(true);
    ul->addWidget(Allt);
    ul->addWidget(EnbartVillkor);
    // Conditions alone need a frame to stand on.
    urvalBox->setEnabled(harRam);

    auto *knappar = new QDialogButtonBox(this);
    QPushButton *ok = knappar->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    ok->setDefault(true);
    QPushButton *avsluta = knappar->addButton(QStringLiteral("&Avsluta"), QDialogButtonBox::RejectRole);
    avsluta->setObjectName(QStringLiteral("BitBtnAvsluta"));
    QPushButton *hjalp = knappar->addButton(QStringLiteral("&Hjälp"), QDialogButtonBox::HelpRole);
    hjalp->setObjectName(QStringLiteral("BitBtnHjalp"));
    connect(hjalp, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("sokdatasystem.htm"))); });
    connect(knappar, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knappar, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGrid1, 1);
    l->addLayout(nav);
    l->addWidget(urvalBox);
    l->addWidget(knappar);

    fraga = [this](const QString &text) {
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    lasLista();
}

bool Tdlgsokdatasystem::lasLista()
{
    try {
        m_rader = ds::listSystems(m_db);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return false;
    }
    visa();
    return true;
}

void Tdlgsokdatasystem::visa()
{
    const int rad = DBGrid1->currentRow();
    DBGrid1->setRowCount(int(m_rader.size()));
    for (int i = 0; i < int(m_rader.size()); ++i) {
        const ds::StoredListRow &r = m_rader[std::size_t(i)];
        const QStringList t{r.tvldatum, r.bana, r.typ, r.sparad.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QString::number(r.id)};
        for (int c = 0; c < t.size(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(t[c]));
    }
    valj(rad < 0 ? 0 : rad);
}

void Tdlgsokdatasystem::valj(int rad)
{
    if (DBGrid1->rowCount() == 0)
        return;
    rad = std::clamp(rad, 0, DBGrid1->rowCount() - 1);
    DBGrid1->setCurrentCell(rad, 0);
    DBGrid1->selectRow(rad);
}

int Tdlgsokdatasystem::valtId() const
{
    const int rad = DBGrid1->currentRow();
    return rad >= 0 && rad < int(m_rader.size()) ? m_rader[std::size_t(rad)].id : 0;
}

int Tdlgsokdatasystem::urval() const { return EnbartVillkor->isChecked() && EnbartVillkor->isEnabled() ? 1 : 0; }

void Tdlgsokdatasystem::taBort()
{
    const int id = valtId();
    if (id == 0 || !fraga(QStringLiteral("Ta bort post?")))
        return;
    try {
        ds::deleteSystem(m_db, id);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    lasLista();
}
