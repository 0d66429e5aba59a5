/*
 * Runs one page fetch at a time for a window: starta builds the request and hands it to
 * WindowFetch, whose two callbacks end it with the saved page or a message. The Sidhamtning given
 * at construction builds the request, handles the answer and words the transfer errors.
 */
#include "OperatorPageFetch.h"

#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "WindowFetch.h"

#include <QDir>
#include <QUrl>
#include <stdexcept>

OperatorPageFetch::OperatorPageFetch(QWidget *window, Sidhamtning slag, PanelStatusBar *status,
                                     std::function<void(const QString &)> klar)
    : QObject(window)
    , m_window(window)
    , m_slag(std::move(slag))
    , m_status(status)
    , m_klar(std::move(klar))
{
    m_fetch = new WindowFetch(
        window,
        [this](const HttpResponse &svar) {
            QString sida;
            try {
                // Handling the answer may throw; the message is then shown and the window's
                // callback is not run.
                sida = m_slag.tag(svar, m_folder);
            } catch (const std::exception &e) {
                fel(QString::fromStdString(e.what()));
                return;
            }
            m_status->setText(0, QStringLiteral("Sparad som ") + QDir(m_folder).filePath(m_slag.filnamn));
            m_klar(sida);
        },
        [this](const HttpError &e) {
            if (e.kind() == HttpError::Cancelled) {
                // The user's own word: said in the window, not in a box.
                m_status->setText(0, QStringLiteral("Hämtningen avbröts"));
                return;
            }
            fel(m_slag.fel(e));
        });
}

bool OperatorPageFetch::running() const { return m_fetch->running(); }

void OperatorPageFetch::fel(const QString &text)
{
    m_status->setText(0, QStringLiteral("Sidan kunde inte hämtas"));
    ErrorBox::show(m_window, text);
}

bool OperatorPageFetch::starta(std::unique_ptr<HttpClient> klient, const QString &url, const QString &folder)
{
    // Tested before m_folder is set, because the running fetch reads that member when its answer
    // arrives and would otherwise use the new folder.
    if (m_fetch->running())
        return false;
    HttpRequest r;
    try {
        r = m_slag.begaran(QUrl(url));
    } catch (const std::exception &e) {
        fel(QString::fromStdString(e.what()));
        return false;
    }
    m_folder = folder;
    m_status->setText(0, QStringLiteral("Hämtar ") + url + QStringLiteral(" (Esc avbryter)"));
    return m_fetch->start(std::move(klient), r);
}
