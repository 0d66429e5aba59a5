#include "HttpFetch.h"

#include <QThread>

struct HttpFetch::Job
{
    std::unique_ptr<HttpClient> client;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    // Written by the transfer's thread before it ends, read on the starting
    // thread only after it has ended (QThread::finished orders the two).
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
};

HttpFetch::HttpFetch(QObject *parent)
    : QObject(parent)
{
}

HttpFetch::~HttpFetch()
{
    if (m_job)
        m_job->cancel->store(true);
}

bool HttpFetch::start(std::unique_ptr<HttpClient> client, HttpRequest request)
{
    if (m_job || !client)
        return false;
    auto job = std::make_shared<Job>();
    job->client = std::move(client);
    request.cancel = job->cancel;
    QThread *thread = QThread::create([job, request] {
        try {
            job->response = job->client->get(request);
        } catch (const HttpError &e) {
            job->error = e;
        } catch (const std::exception &e) {
            job->error = HttpError(QString::fromUtf8(e.what()));
        }
    });
    // The thread object lives here and goes when its transfer has ended, even
    // after this fetch (and its window) has gone.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, job] {
        if (m_job != job)
            return; // cancelled meanwhile: told already
        m_job.reset();
        if (job->response)
            Q_EMIT finished(*job->response);
        else
            Q_EMIT failed(job->error.value_or(HttpError(QStringLiteral("No answer"))));
    });
    m_job = job;
    thread->start();
    return true;
}

void HttpFetch::cancel()
{
    if (!m_job)
        return;
    m_job->cancel->store(true);
    m_job.reset();
    Q_EMIT failed(HttpError(QStringLiteral("Transfer cancelled"), HttpError::Cancelled));
}
