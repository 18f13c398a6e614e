/*
 * Writes pages to a temporary file that only grows, and reads them back by the offset and length
 * kept in memory for each. A page goes through encode, write and a new entry; on the way back page
 * looks among the recent ones first, then goes through read and decode. Pictures are separate
 * records in the same file, and a page holds only their number, so each picture is written before
 * the page that shows it. The position end moves only after a whole record is written, which keeps
 * earlier records intact when a write fails.
 */
#include "platform/report/PageStore.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>
#include <cstring>
#include <stdexcept>

namespace report {

namespace {

// Pages kept in memory besides the one on screen: paging back and forth, a thumbnail or two.
constexpr size_t recentPages = 8;

// Stored as one byte in front of each item. encode writes it and decode chooses the item type by
// it, so a new kind needs a branch in both.
enum class Kind : quint8 { Text, Line, Image, Chart };

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Called on each stream here before its first value, so that writer and reader use the same
// encoding.
void setUp(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
}

QDataStream &operator<<(QDataStream &out, const Font &font)
{
    return out << font.family << font.pointSize << font.bold << font.italic << font.color;
}

// Reads the fields in the order the writer above put them; the two must change together, since the
// bytes carry no field names.
QDataStream &operator>>(QDataStream &in, Font &font)
{
    return in >> font.family >> font.pointSize >> font.bold >> font.italic >> font.color;
}

QDataStream &operator<<(QDataStream &out, const chart::Series &series)
{
    out << series.title << series.color << quint32(series.values.size());
    for (double value : series.values)
        out << value;
    return out << series.marksVisible;
}

QDataStream &operator>>(QDataStream &in, chart::Series &series)
{
    quint32 count = 0;
    in >> series.title >> series.color >> count;
    series.values.clear();
    // The status check ends the loop at the first read past the end, so a damaged count cannot
    // make it run up to four thousand million times.
    for (quint32 index = 0; index < count && in.status() == QDataStream::Ok; ++index) {
        double value = 0;
        in >> value;
        series.values.push_back(value);
    }
    return in >> series.marksVisible;
}

QDataStream &operator<<(QDataStream &out, const chart::ChartData &data)
{
    out << data.categories << data.bars << data.line << data.projection << data.bottomAxisTitle << data.leftAxisTitle
        << qint32(data.lineWidth) << data.pointSize << data.pointColor << data.fontFamily << quint32(data.levels.size());
    for (const chart::Level &level : data.levels)
        out << level.title << level.color << level.value << qint32(level.style);
    return out;
}

QDataStream &operator>>(QDataStream &in, chart::ChartData &data)
{
    qint32 lineWidth = 0;
    quint32 levels = 0;
    in >> data.categories >> data.bars >> data.line >> data.projection >> data.bottomAxisTitle >> data.leftAxisTitle >> lineWidth
        >> data.pointSize >> data.pointColor >> data.fontFamily >> levels;
    data.lineWidth = lineWidth;
    data.levels.clear();
    for (quint32 index = 0; index < levels && in.status() == QDataStream::Ok; ++index) {
        chart::Level level;
        qint32 style = 0;
        in >> level.title >> level.color >> level.value >> style;
        // The pen style travels as a plain 32-bit number and is cast back here without a range
        // check.
        level.style = Qt::PenStyle(style);
        data.levels.push_back(level);
    }
    return in;
}

// A picture's pixels as they are in memory, so that it comes back in the same format.
QByteArray encodePicture(const QImage &picture)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    setUp(out);
    out << qint32(picture.format()) << qint32(picture.width()) << qint32(picture.height())
        << qint32(picture.dotsPerMeterX()) << qint32(picture.dotsPerMeterY()) << picture.colorTable();
    // sizeInBytes covers whole scan lines with their padding, and constBits reads them without
    // detaching the image, so its cacheKey stays the one pictureId looked up.
    out.writeRawData(reinterpret_cast<const char *>(picture.constBits()), int(picture.sizeInBytes()));
    return bytes;
}

// The picture in bytes; a null image when they do not hold one.
QImage decodePicture(const QByteArray &bytes)
{
    QDataStream in(bytes);
    setUp(in);
    qint32 format = 0, width = 0, height = 0, dotsX = 0, dotsY = 0;
    QList<QRgb> colors;
    in >> format >> width >> height >> dotsX >> dotsY >> colors;
    if (in.status() != QDataStream::Ok || format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return {};
    QImage picture(width, height, QImage::Format(format));
    const qsizetype size = picture.sizeInBytes();
    // What is left after the header must be exactly the pixel data: a 100 x 50 image at 4 bytes a
    // pixel needs 20000 bytes. This comparison is what lets readRawData below fill the whole image
    // without running past either buffer.
    if (picture.isNull() || bytes.size() - in.device()->pos() != size)
        return {};
    in.readRawData(reinterpret_cast<char *>(picture.bits()), int(size));
    picture.setColorTable(colors);
    picture.setDotsPerMeterX(dotsX);
    picture.setDotsPerMeterY(dotsY);
    return picture;
}

} // namespace

PageStore::PageStore(QString folderName) : folder(std::move(folderName)) {}

// Defined here because the header only declares QTemporaryFile, and unique_ptr needs the full type
// to delete it.
PageStore::~PageStore() = default;

// Offsets and picture numbers have meaning only within the file, so they all go with it. Pages
// that callers still hold stay valid, because they own their items and share their pictures.
void PageStore::clear()
{
    file.reset();
    end = 0;
    entries.clear();
    pictures.clear();
    pictureIds.clear();
    recent.clear();
}

void PageStore::openFile()
{
    const QString where = folder.isEmpty() ? QDir::tempPath() : folder;
    file = std::make_unique<QTemporaryFile>(where + QStringLiteral("/norva-paginas-XXXXXX"));
    if (!file->open()) {
        // The reason is copied before reset destroys the file object. With file null again, the
        // next write tries to create the file anew.
        const QString reason = file->errorString();
        file.reset();
        fail(QStringLiteral("Não foi possível criar o arquivo temporário das páginas do relatório em %1: %2")
                 .arg(QDir::toNativeSeparators(where), reason));
    }
    end = 0;
}

qint64 PageStore::write(const QByteArray &bytes, int pageNumber)
{
    if (!file)
        openFile();
    // Written through at once: a full disk shows here, with the page that did not fit.
    if (!file->seek(end) || file->write(bytes) != bytes.size() || !file->flush()) {
        // A write cut short by a full disk is no error to the file: name it.
        const QString reason = file->error() != QFileDevice::NoError ? file->errorString()
                                                                     : QStringLiteral("gravação incompleta");
        // What was half written is overwritten by the next page: nothing kept points past end.
        file->unsetError();
        fail(QStringLiteral("Não foi possível guardar a página %1 do relatório no arquivo temporário (%2). "
                            "Verifique o espaço livre em disco.")
                 .arg(pageNumber)
                 .arg(reason));
    }
    // Reached only when the whole record is in the file. If 200 bytes fail at end = 1000, end
    // stays 1000 and the next record starts there.
    const qint64 offset = end;
    end += bytes.size();
    return offset;
}

QByteArray PageStore::read(qint64 offset, qint32 length, int pageNumber) const
{
    // A page read is one this store wrote: within what it has written.
    Q_ASSERT(pageNumber >= 1 && pageNumber <= count() && offset >= 0 && length >= 0 && offset + length <= end);
    QByteArray bytes;
    if (file && file->seek(offset))
        bytes = file->read(length);
    // A short read counts as a failure, so decode is never given part of a record.
    if (bytes.size() != length) {
        const QString reason = file ? file->errorString() : QString();
        if (file)
            file->unsetError();
        fail(QStringLiteral("Não foi possível ler a página %1 do relatório no arquivo temporário: %2")
                 .arg(pageNumber)
                 .arg(reason));
    }
    return bytes;
}

// The entry is added last: if encode or write throws, count() is unchanged. Pictures written
// before the failure keep their numbers and are found again by a later page. The number passed
// along is the position in this store and serves the error messages; the page's own number is
// encoded separately.
void PageStore::append(const Page &page)
{
    const int number = count() + 1;
    const QByteArray bytes = encode(page, number);
    const qint64 offset = write(bytes, number);
    entries.push_back(Entry{offset, qint32(bytes.size()), page.widthMm, page.heightMm});
}

QSizeF PageStore::paperMm(int number) const
{
    if (number < 1 || number > count())
        return {};
    const Entry &entry = entries[size_t(number - 1)];
    return {entry.widthMm, entry.heightMm};
}

std::shared_ptr<const Page> PageStore::page(int number) const
{
    if (number < 1 || number > count())
        return nullptr;
    for (auto kept = recent.begin(); kept != recent.end(); ++kept) {
        if (kept->first == number) {
            // Copied before erase, which makes the iterator invalid. Moving the page to the front
            // keeps the list ordered by last use.
            auto found = *kept;
            recent.erase(kept);
            recent.push_front(found);
            return found.second;
        }
    }
    const Entry &entry = entries[size_t(number - 1)];
    std::shared_ptr<const Page> found = decode(read(entry.offset, entry.length, number), number);
    recent.emplace_front(number, found);
    // The ninth page pushes out the one used longest ago. Only the store's reference is dropped; a
    // caller still showing that page keeps it alive.
    if (recent.size() > recentPages)
        recent.pop_back();
    return found;
}

qint32 PageStore::pictureId(const std::shared_ptr<QImage> &shown, int pageNumber)
{
    if (!shown)
        return -1;
    // Copies of a QImage that share their pixels have the same key, so the same logo in several
    // shared_ptrs is still written once. Changing the pixels gives a new key and thus a new
    // record.
    const qint64 key = shown->cacheKey();
    if (auto known = pictureIds.find(key); known != pictureIds.end()) {
        Picture &kept = pictures[size_t(known->second)];
        if (kept.inUse.expired()) { // the same pixels: pages read back share them again
            kept.inUse = shown;
            kept.inUseKey = key;
        }
        return known->second;
    }
    const QByteArray bytes = encodePicture(*shown);
    const qint64 offset = write(bytes, pageNumber);
    pictures.push_back(Picture{offset, qint32(bytes.size()), shown, key});
    const auto id = qint32(pictures.size() - 1);
    pictureIds.emplace(key, id);
    return id;
}

// Returns the image that living pages already share, provided its key shows it unchanged;
// otherwise it reads the record and offers the new image for sharing. The store holds only a weak
// reference, so the pixels are freed with the last page that uses them. A record that does not
// decode gives a null image, which paintPage skips.
std::shared_ptr<QImage> PageStore::picture(qint32 id, int pageNumber) const
{
    if (id < 0)
        return nullptr;
    if (size_t(id) >= pictures.size())
        fail(QStringLiteral("A página %1 guardada no arquivo temporário está danificada.").arg(pageNumber));
    Picture &kept = pictures[size_t(id)];
    if (auto shared = kept.inUse.lock(); shared && shared->cacheKey() == kept.inUseKey)
        return shared;
    auto loaded = std::make_shared<QImage>(decodePicture(read(kept.offset, kept.length, pageNumber)));
    kept.inUse = loaded;
    kept.inUseKey = loaded->cacheKey();
    return loaded;
}

// The page is built in memory while pictureId may write picture records to the file, so the two
// never mix. The order of the fields is the format that decode expects.
QByteArray PageStore::encode(const Page &page, int pageNumber)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    setUp(out);
    out << qint32(page.number) << page.widthMm << page.heightMm << quint32(page.items.size());
    for (const PageItem &item : page.items) {
        if (const auto *text = std::get_if<TextItem>(&item)) {
            out << quint8(Kind::Text) << text->name << text->boxMm << text->text << text->font
                << quint8(text->alignment) << text->transparent << text->fill;
        } else if (const auto *line = std::get_if<LineItem>(&item)) {
            out << quint8(Kind::Line) << line->name << line->boxMm << line->weightPt;
        } else if (const auto *image = std::get_if<ImageItem>(&item)) {
            out << quint8(Kind::Image) << image->name << image->boxMm << pictureId(image->picture, pageNumber);
        } else if (const auto *shown = std::get_if<ChartItem>(&item)) {
            out << quint8(Kind::Chart) << shown->name << shown->boxMm << shown->data;
        }
    }
    return bytes;
}

std::shared_ptr<const Page> PageStore::decode(const QByteArray &bytes, int pageNumber) const
{
    QDataStream in(bytes);
    setUp(in);
    auto page = std::make_shared<Page>();
    qint32 number = 0;
    quint32 itemCount = 0;
    in >> number >> page->widthMm >> page->heightMm >> itemCount;
    page->number = number;
    for (quint32 index = 0; index < itemCount && in.status() == QDataStream::Ok; ++index) {
        quint8 kind = 0;
        in >> kind;
        switch (Kind(kind)) {
        case Kind::Text: {
            TextItem text;
            quint8 alignment = 0;
            in >> text.name >> text.boxMm >> text.text >> text.font >> alignment >> text.transparent >> text.fill;
            text.alignment = Alignment(alignment);
            page->items.emplace_back(std::move(text));
            break;
        }
        case Kind::Line: {
            LineItem line;
            in >> line.name >> line.boxMm >> line.weightPt;
            page->items.emplace_back(std::move(line));
            break;
        }
        case Kind::Image: {
            ImageItem image;
            qint32 id = -1;
            in >> image.name >> image.boxMm >> id;
            image.picture = picture(id, pageNumber);
            page->items.emplace_back(std::move(image));
            break;
        }
        case Kind::Chart: {
            ChartItem shown;
            in >> shown.name >> shown.boxMm >> shown.data;
            page->items.emplace_back(std::move(shown));
            break;
        }
        default:
            // After an unknown kind the length of the item is unknown too, so reading cannot go
            // on; the status ends the loop and leads to the exception below.
            in.setStatus(QDataStream::ReadCorruptData);
        }
    }
    // Bytes left over mean that reader and writer disagree, which is treated as damage just like a
    // read past the end.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        fail(QStringLiteral("A página %1 guardada no arquivo temporário está danificada.").arg(pageNumber));
    return page;
}

} // namespace report
