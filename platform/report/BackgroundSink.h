#pragma once
#include "platform/report/Devices.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace report {

// Draws pages on a thread of its own while the caller lays out the next ones, so that a run to a
// file keeps two cores busy. The device is made by makeSink on that thread and used only there
// (a paint device belongs to the thread that paints on it). Pages are drawn in the order they were
// handed on; at most `depth` wait, so a fast layout never holds more than that in memory.
//
// A failure of the device (its construction, a page, the end of the document) is kept and thrown
// to the caller by the next addPage or by finish, with its own text; after it no page is drawn.
// Destroying the sink before finish (the run failed or was stopped) stops drawing at the next page
// and waits for the thread; the device is then destroyed without finishing its document.
class BackgroundSink : public PageSink {
public:
    BackgroundSink(std::function<std::unique_ptr<PageSink>()> makeSink, int depth = 8);
    ~BackgroundSink() override;

    // Queues a copy of page; waits while `depth` pages are already waiting.
    void addPage(const Page &page) override;
    // Queues page without copying it.
    void addPage(Page &&page);
    // Waits until every queued page is drawn and the device has ended its document.
    void finish() override;

private:
    void drawPages();
    void throwFailure();

    std::function<std::unique_ptr<PageSink>()> make;
    const int maximumWaiting;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Page> waiting;
    bool ending = false;   // no more pages come: finish the document once the queue is empty
    bool stopping = false; // stop at once, without finishing the document
    bool done = false;     // the thread has nothing more to do
    std::exception_ptr failure;
    QThread *painter = nullptr;
};

} // namespace report
