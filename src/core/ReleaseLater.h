#pragma once

#include <QThreadPool>

#include <memory>
#include <utility>

// Lets `value` go on a pool thread, so that the caller does not wait while a
// large structure is freed. Nothing else may hold what it owns, and what it
// owns must be plain data. Once the program is ending there is no pool, and
// it goes here.
template <typename T>
void releaseLater(T value)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool)
        return;
    auto held = std::make_shared<T>(std::move(value));
    pool->start([held = std::move(held)]() mutable { held.reset(); });
}
