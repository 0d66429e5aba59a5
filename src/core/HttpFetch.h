#pragma once

#include "HttpClient.h"

#include <QObject>

#include <memory>

// One GET that does not hold the UI thread: the client's blocking get() runs
// on a thread of its own, which touches nothing but the client and the
// request, and the answer comes back on the thread that started it, through
// finished() or failed(). A window keeps one and asks running() before it
// starts another; cancel() lets the window go on at once while the transfer
// stops behind it.
class HttpFetch : public QObject
{
    Q_OBJECT

public:
    explicit HttpFetch(QObject *parent = nullptr);
    // A transfer still under way is cancelled; its answer is never told.
    ~HttpFetch() override;

    // Starts `request` on `client`, which the fetch keeps until the transfer
    // has ended. False (and nothing started) while another one runs.
    bool start(std::unique_ptr<HttpClient> client, HttpRequest request);
    bool running() const { return bool(m_job); }
    // Stops the transfer under way: failed() is told at once with
    // HttpError::Cancelled, and nothing more of that transfer comes.
    void cancel();

Q_SIGNALS:
    void finished(const HttpResponse &response);
    void failed(const HttpError &error);

private:
    struct Job;
    std::shared_ptr<Job> m_job;
};
