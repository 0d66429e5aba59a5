#include "Formpositioner.h"

#include "SettingsSave.h"

#include <QDir>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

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
        if (o == m_ram && (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            && !(m_ram->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            m_rect = m_ram->geometry();
        return false;
    }

private:
    QWidget *m_ram;
    QRect m_rect;
};

} // namespace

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
    ram->setGeometry(l, t, w, h);
    NormalGeometri::for_(ram)->satt(QRect(l, t, w, h));
    if (initMax)
        ram->setWindowState(ram->windowState() | Qt::WindowMaximized);
}
