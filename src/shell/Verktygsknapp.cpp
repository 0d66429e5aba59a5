#include "Verktygsknapp.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int FullBredd = 32;
constexpr int MinstaBredd = 22;

// A tool bar's buttons made narrower while the window is too narrow for
// them at full size (a small screen, a window maximised on 800 pixels), and
// given their size back when there is room: every button stays in sight
// rather than behind the tool bar's ">>".
class Verktygsrad : public QObject
{
public:
    explicit Verktygsrad(QToolBar *tb)
        : QObject(tb)
        , m_tb(tb)
    {
        setObjectName(QStringLiteral("verktygsrad"));
        tb->installEventFilter(this);
    }

    static void for_(QToolBar *tb)
    {
        if (!tb->findChild<Verktygsrad *>(QStringLiteral("verktygsrad"), Qt::FindDirectChildrenOnly))
            new Verktygsrad(tb);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_tb && !m_passar && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
            passa();
        return false;
    }

private:
    // The buttons of a fixed width up to the full one: those made here.
    QList<QToolButton *> knappar() const
    {
        QList<QToolButton *> k;
        for (QAction *a : m_tb->actions())
            if (auto *b = qobject_cast<QToolButton *>(m_tb->widgetForAction(a)); b && a->isVisible()
                && b->minimumWidth() == b->maximumWidth() && b->maximumWidth() <= FullBredd)
                k << b;
        return k;
    }

    void passa()
    {
        const QList<QToolButton *> k = knappar();
        if (k.isEmpty() || m_tb->width() <= 0)
            return;
        m_passar = true;
        const int n = int(k.size());
        // What the bar asks for beyond its width, shared over the buttons; once
        // more when the bar's own measure has moved with them.
        // A button never grows past the width it was made with.
        for (QToolButton *b : k)
            if (!b->property("pelRitadBredd").isValid())
                b->setProperty("pelRitadBredd", b->maximumWidth());
        for (int varv = 0; varv < 3; ++varv) {
            const int nu = k.first()->maximumWidth();
            const int over = m_tb->sizeHint().width() - m_tb->contentsRect().width();
            int bredd = nu;
            if (over > 0)
                bredd = std::max(MinstaBredd, nu - (over + n - 1) / n);
            else if (nu < FullBredd)
                bredd = std::min(FullBredd, nu + (-over) / n);
            if (bredd == nu)
                break;
            for (QToolButton *b : k) {
                b->setFixedWidth(std::min(bredd, std::max(b->property("pelRitadBredd").toInt(), MinstaBredd)));
                const int ikon = bredd >= 30 ? 24 : bredd >= 26 ? 20 : 16;
                b->setIconSize(QSize(ikon, ikon));
            }
            if (QLayout *l = m_tb->layout())
                l->invalidate();
        }
        m_passar = false;
    }

    QToolBar *m_tb;
    bool m_passar = false;
};

} // namespace

QToolButton *verktygsknapp(QToolBar *tb, const char *namn, const QString &hint, QStyle::StandardPixmap ikon)
{
    Verktygsrad::for_(tb);
    auto *b = new QToolButton(tb);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(hint);
    b->setIcon(tb->style()->standardIcon(ikon));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(32, 31);
    tb->addWidget(b);
    return b;
}

void visaVerktygsknapp(QToolButton *knapp, bool synlig)
{
    if (auto *tb = qobject_cast<QToolBar *>(knapp->parentWidget())) {
        for (QAction *a : tb->actions()) {
            if (tb->widgetForAction(a) == knapp) {
                a->setVisible(synlig);
                return;
            }
        }
    }
    knapp->setVisible(synlig);
}
