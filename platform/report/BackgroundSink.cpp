/*
 * Hands pages from the caller to one drawing thread through a bounded queue. One mutex guards the
 * queue, the flags and the stored exception, and one condition variable announces changes both
 * ways. drawPages sets done however it ends, which releases a waiting addPage or finish.
 */
#include "platform/report/BackgroundSink.h"

#include <QThread>
#include <stdexcept>

namespace report {

BackgroundSink::BackgroundSink(std::function<std::unique_ptr<PageSink>()> makeSink, int depth)
    : make(std::move(makeSink)), maximumWaiting(depth < 1 ? 1 : depth)
{
    painter = QThread::create([this] { drawPages(); });
    // Started last, since the thread uses the members at once.
    painter->start();
}

BackgroundSink::~BackgroundSink()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    painter->wait();
    delete painter;
}

void BackgroundSink::drawPages()
{
    std::unique_ptr<PageSink> sink;
    try {
        sink = make();
        for (;;) {
            Page page;
            {
                std::unique_lock<std::mutex> guard(lock);
                changed.wait(guard, [this] { return stopping || ending || !waiting.empty(); });
                // Tested before the queue, so pages still waiting are dropped.
                if (stopping)
                    break;
                if (waiting.empty()) { // ending, and every page is drawn
                    guard.unlock();
                    sink->finish();
                    break;
                }
                page = std::move(waiting.front());
                waiting.pop_front();
            }
            changed.notify_all(); // room for the next page
            // Drawn without the lock, so the caller can queue pages meanwhile.
            sink->addPage(page);
        }
    } catch (...) {
        std::lock_guard<std::mutex> guard(lock);
        // Stored before done is set, so whoever wakes on done finds the failure.
        failure = std::current_exception();
    }
    sink.reset(); // on this thread, where the device was made
    {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        waiting.clear();
    }
    changed.notify_all();
}

void BackgroundSink::throwFailure()
{
    if (failure)
        std::rethrow_exception(failure);
}

void BackgroundSink::addPage(const Page &page)
{
    addPage(Page(page));
}

void BackgroundSink::addPage(Page &&page)
{
    std::unique_lock<std::mutex> guard(lock);
    // done must end the wait too, as the thread no longer makes room.
    changed.wait(guard, [this] { return done || int(waiting.size()) < maximumWaiting; });
    throwFailure();
    if (done)
        throw std::runtime_error("O documento já foi concluído");
    waiting.push_back(std::move(page));
    guard.unlock();
    changed.notify_all();
}

void BackgroundSink::finish()
{
    {
        std::unique_lock<std::mutex> guard(lock);
        ending = true;
    }
    changed.notify_all();
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return done; });
    throwFailure();
}

} // namespace report
