#include "Formpositioner.h"
#include "InnanforSkarmen.h"

#include "SettingsSave.h"

#include <algorithm>

#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>
#include <QLayout>

namespace {

// The widget whose geometry and state are stored: an MDI child's frame, or the window itself.
QWidget *ramen(QWidget *form)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        return sub;
    return form;
}

// A maximised window's own geometry is the maximised one; what the user wants
// back next time is the geometry it had before, so that is followed here.
class NormalGeometri : public QObject
{
public:
    explicit NormalGeometri(QWidget *ram)
        : QObject(ram)
        , m_ram(ram)
        , m_rect(ram->geometry())
    {
        setObjectName(QStringLiteral("formpositioner_normal"));
        ram->installEventFilter(this);
    }

    static NormalGeometri *for_(QWidget *ram)
    {
        auto *t = ram->findChild<NormalGeometri *>(QStringLiteral("formpositioner_normal"), Qt::FindDirectChildrenOnly);
        return t ? t : new NormalGeometri(ram);
    }

    void satt(const QRect &r) { m_rect = r; }
    QRect rect() const { return m_rect; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A window of its own gets its frame from the window manager when it
        // is shown: the frame, too, is brought inside the screen then, the
        // window giving up what its frame has over, never what it needs.
        if (o == m_ram && e->type() == QEvent::Show && m_ram->isWindow() && !m_visad) {
            m_visad = true;
            if (QScreen *skarm = m_ram->screen()) {
                const QRect yta = skarm->availableGeometry();
                const QSize over(std::max(0, m_ram->frameGeometry().width() - yta.width()),
                                 std::max(0, m_ram->frameGeometry().height() - yta.height()));
                if ((over.width() > 0 || over.height() > 0)
                    && !(m_ram->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                    m_ram->resize((m_ram->size() - over)
                                      .expandedTo(m_ram->minimumSizeHint())
                                      .expandedTo(m_ram->minimumSize()));
                const QRect ram = m_ram->frameGeometry();
                const QPoint flytt(std::min(0, yta.right() - ram.right()) + std::max(0, yta.left() - ram.left()),
                                   std::min(0, yta.bottom() - ram.bottom()) + std::max(0, yta.top() - ram.top()));
                if (!flytt.isNull())
                    m_ram->move(m_ram->pos() + flytt);
            }
        }
        if (o == m_ram && (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            && !(m_ram->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            m_rect = m_ram->geometry();
        return false;
    }

private:
    QWidget *m_ram;
    QRect m_rect;
    bool m_visad = false;
};

// Where the window may lie: an MDI child within the frame's visible area, a
// window of its own within the screen it opens on, less the task bar. Empty
// when neither is known.
QRect ytan(QWidget *ram)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(ram); sub && sub->mdiArea()) {
        QWidget *vy = sub->mdiArea()->viewport();
        if (sub->mdiArea()->isVisible() && !vy->rect().isEmpty())
            return vy->rect();
        // A frame given its size before it is shown bounds its windows already.
        if (sub->mdiArea()->testAttribute(Qt::WA_Resized) && !sub->mdiArea()->rect().isEmpty())
            return sub->mdiArea()->rect();
        // A frame not shown yet has no size of its own: the screen bounds it.
        if (QScreen *skarm = sub->mdiArea()->screen())
            return QRect(QPoint(0, 0), skarm->availableGeometry().size());
        return {};
    }
    QScreen *skarm = ram->screen() ? ram->screen() : QGuiApplication::primaryScreen();
    if (!skarm)
        return {};
    return skarm->availableGeometry();
}

// A window's layouts brought up to date, the innermost first, so that its
// minimum size counts every control its creation has placed so far: a layout
// that took new controls learns their size only when it is activated, which
// otherwise waits for the event loop, after the window was given its size.
void ordnaLayouter(QWidget *w)
{
    for (QObject *o : w->children())
        if (auto *barn = qobject_cast<QWidget *>(o); barn && !barn->isWindow())
            ordnaLayouter(barn);
    if (w->layout())
        w->layout()->activate();
}

// `r` moved, and shrunk where it is larger, to lie inside `yta`; as it
// stands when `yta` is empty.
QRect innanfor(const QRect &r, const QRect &yta)
{
    if (yta.isEmpty())
        return r;
    const int w = std::min(r.width(), yta.width());
    const int h = std::min(r.height(), yta.height());
    const int x = std::clamp(r.x(), yta.left(), yta.left() + yta.width() - w);
    const int y = std::clamp(r.y(), yta.top(), yta.top() + yta.height() - h);
    return QRect(x, y, w, h);
}

} // namespace

void storlekInnanfor(QWidget *form, const QSize &size)
{
    if (!form)
        return;
    QWidget *ram = ramen(form);
    if (ram->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    ordnaLayouter(ram);
    ram->setGeometry(innanfor(QRect(ram->pos(), size.expandedTo(ram->minimumSize())), ytan(ram)));
}

int ramhojd(QWidget *form)
{
    return form ? ramen(form)->height() : 0;
}

QSize synligYta(QWidget *form)
{
    return form ? ytan(ramen(form)).size() : QSize();
}

void innanforSkarmen(QWidget *window)
{
    if (window && window->isWindow())
        NormalGeometri::for_(window);
}

QString formpositionerFil()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Pelmoran/formpositioner.ini");
}

void sparaformpos(QWidget *form)
{
    if (!form)
        return;
    QWidget *ram = ramen(form);
    const Qt::WindowStates state = ram->windowState();
    QRect r = ram->geometry();
    if (state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        r = NormalGeometri::for_(ram)->rect();

    const QString g = form->objectName() + QLatin1Char('/');
    // A place that cannot be saved is not worth a box on every close; the earlier places stay whole.
    saveSettings(formpositionerFil(), {{g + QStringLiteral("Top"), r.y()},
                                       {g + QStringLiteral("Left"), r.x()},
                                       {g + QStringLiteral("Caption"), form->windowTitle()},
                                       {g + QStringLiteral("Height"), r.height()},
                                       {g + QStringLiteral("Width"), r.width()},
                                       {g + QStringLiteral("InitMax"), bool(state & Qt::WindowMaximized)}});
}

void laddaformpos(QWidget *form, int top, int left, int width, int height, const QString &caption)
{
    if (!form)
        return;
    QWidget *ram = ramen(form);
    QSettings s(formpositionerFil(), QSettings::IniFormat);
    s.beginGroup(form->objectName());
    const int t = s.value(QStringLiteral("Top"), top).toInt();
    const int l = s.value(QStringLiteral("Left"), left).toInt();
    const int w = s.value(QStringLiteral("Width"), width).toInt();
    const int h = s.value(QStringLiteral("Height"), height).toInt();
    form->setWindowTitle(s.value(QStringLiteral("Caption"), caption).toString());
    const bool initMax = s.value(QStringLiteral("InitMax"), false).toBool();
    s.endGroup();

    ram->setWindowState(ram->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    // A place kept from a larger screen, or a default larger than this one,
    // would leave the window cut at the right and bottom: it is moved and
    // shrunk to lie inside what the user sees.
    // A window never gets less than it needs; what it needs is placed inside as well.
    QRect r(l, t, w, h);
    ordnaLayouter(ram);
    r.setSize(r.size().expandedTo(ram->minimumSizeHint()).expandedTo(ram->minimumSize()));
    r = innanfor(r, ytan(ram));
    ram->setGeometry(r);
    NormalGeometri::for_(ram)->satt(ram->geometry());
    if (initMax)
        ram->setWindowState(ram->windowState() | Qt::WindowMaximized);
}
