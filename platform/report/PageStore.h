#pragma once
#include "platform/report/Page.h"

#include <QSizeF>
#include <QString>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QTemporaryFile;

namespace report {

// The pages of a run kept on disk, so that memory does not grow with the report: each finished page
// is written in a compact binary form to a temporary file, removed with the store, and read back
// when asked for. The few pages read last stay in memory. A picture is written once however many
// pages show it, and the pages read back while it is in use share it.
class PageStore {
public:
    // folder: where the temporary file goes; the system's temporary folder when empty. The file is
    // made with the first page.
    explicit PageStore(QString folder = {});
    ~PageStore();
    PageStore(const PageStore &) = delete;
    PageStore &operator=(const PageStore &) = delete;

    // Keeps page after the pages already kept. Throws std::runtime_error, with a message for the
    // user, when the temporary file cannot be made or written; the pages kept before stay readable.
    void append(const Page &page);
    // Forgets every page and removes the temporary file.
    void clear();

    int count() const { return int(entries.size()); }
    bool empty() const { return entries.empty(); }
    // Page number (from 1); nullptr outside 1..count(). The page stays valid while the caller holds
    // it. Throws std::runtime_error when the temporary file cannot be read back.
    std::shared_ptr<const Page> page(int number) const;
    // The paper size of page number in millimetres, without reading the page; empty outside
    // 1..count().
    QSizeF paperMm(int number) const;

private:
    struct Entry {
        qint64 offset = 0;
        qint32 length = 0;
        double widthMm = 0;
        double heightMm = 0;
    };
    struct Picture {
        qint64 offset = 0;
        qint32 length = 0;
        std::weak_ptr<QImage> inUse; // shared by the pages that show it while any of them lives
        qint64 inUseKey = 0; // inUse's QImage::cacheKey() then: a picture changed since is read again
    };

    void openFile();
    // Writes bytes at the end of the file; returns their offset. Throws when the file fails.
    qint64 write(const QByteArray &bytes, int pageNumber);
    QByteArray read(qint64 offset, qint32 length, int pageNumber) const;
    // The number under which picture is kept, writing it the first time; -1 for no picture.
    qint32 pictureId(const std::shared_ptr<QImage> &picture, int pageNumber);
    std::shared_ptr<QImage> picture(qint32 id, int pageNumber) const;
    QByteArray encode(const Page &page, int pageNumber);
    std::shared_ptr<const Page> decode(const QByteArray &bytes, int pageNumber) const;

    QString folder;
    std::unique_ptr<QTemporaryFile> file;
    qint64 end = 0;
    std::vector<Entry> entries;
    mutable std::vector<Picture> pictures;
    std::unordered_map<qint64, qint32> pictureIds; // by QImage::cacheKey()
    mutable std::deque<std::pair<int, std::shared_ptr<const Page>>> recent; // the last read first
};

} // namespace report
