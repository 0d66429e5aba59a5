#include "ApplicationSetup.h"
#include "GridTabbing.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QTranslator>
#include <QWidget>

namespace ApplicationSetup {

namespace {

// Qt's Swedish catalogue is the one Qt 4 had: its standard buttons are under
// the button box, where Qt 6 asks the platform theme for them. The theme's
// questions are answered from the button box's texts.
class SwedishQtTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return m_qt.isEmpty(); }
    bool loadQt() { return m_qt.load(QStringLiteral("qt_sv"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)); }

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        QString t = m_qt.translate(context, sourceText, disambiguation, n);
        if (t.isEmpty() && qstrcmp(context, "QPlatformTheme") == 0)
            t = m_qt.translate("QDialogButtonBox", sourceText, disambiguation, n);
        return t;
    }

private:
    QTranslator m_qt;
};

// The built-in tool-bar pictures are grey already, and the usual disabled
// rendering of them looks the same as the enabled one: a disabled picture is
// drawn faint.
class PelStyle : public QProxyStyle
{
public:
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *opt) const override
    {
        if (mode != QIcon::Disabled)
            return QProxyStyle::generatedIconPixmap(mode, pixmap, opt);
        QImage grey = QProxyStyle::generatedIconPixmap(mode, pixmap, opt).toImage().convertToFormat(QImage::Format_ARGB32);
        QImage faint(grey.size(), QImage::Format_ARGB32_Premultiplied);
        faint.setDevicePixelRatio(pixmap.devicePixelRatio());
        faint.fill(Qt::transparent);
        QPainter p(&faint);
        p.setOpacity(0.3);
        p.drawImage(0, 0, grey);
        p.end();
        return QPixmap::fromImage(faint);
    }
};

} // namespace

bool installSwedishQt(QApplication &app)
{
    auto *t = new SwedishQtTranslator;
    if (!t->loadQt()) {
        delete t;
        return false;
    }
    t->setParent(&app);
    QCoreApplication::installTranslator(t);
    return true;
}

bool apply(QApplication &app)
{
    QApplication::setStyle(new PelStyle);
    GridTabbing::install(app);
    return installSwedishQt(app);
}

int titleBarWidth(const QWidget *w, const QString &title)
{
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true); // many window managers draw the caption bold
    const QStyle *st = w ? w->style() : QApplication::style();
    const int button = qMax(st->pixelMetric(QStyle::PM_TitleBarHeight), 24);
    // Window icon plus minimise, maximise and close, with a margin on each side.
    return QFontMetrics(f).horizontalAdvance(title) + 4 * button + 24;
}

} // namespace ApplicationSetup
