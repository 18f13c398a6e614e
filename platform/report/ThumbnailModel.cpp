/*
 * Serves a list view from a page count and a short deque of pictures, counting rows from 0 but
 * pages from 1. Setting the count or a picture announces the change to the attached views, which
 * then ask data() again. The pointer find() returns leads into the deque, so it must not be kept
 * across a change of pictures.
 */
#include "platform/report/ThumbnailModel.h"

namespace report {

namespace {
// More than a tall window shows at once: a picture in sight is never forgotten.
constexpr size_t keptPictures = 64;
} // namespace

void ThumbnailModel::setPageCount(int count)
{
    count = std::max(count, 0);
    if (count > pages) {
        // Qt takes the first and last new row, both inclusive, before the count changes: going
        // from 3 to 5 pages announces rows 3 and 4.
        beginInsertRows({}, pages, count - 1);
        pages = count;
        endInsertRows();
    } else if (count < pages) {
        beginRemoveRows({}, count, pages - 1);
        pages = count;
        // Without this, a page that came back after the count grew again would show its old
        // picture.
        std::erase_if(pictures, [count](const auto &kept) { return kept.first > count; });
        endRemoveRows();
    }
}

const QIcon *ThumbnailModel::find(int page) const
{
    for (const auto &kept : pictures) {
        if (kept.first == page)
            return &kept.second;
    }
    return nullptr;
}

bool ThumbnailModel::hasPicture(int page) const
{
    return find(page) != nullptr;
}

void ThumbnailModel::setPicture(int page, const QIcon &picture)
{
    if (page < 1 || page > pages)
        return;
    // Dropping the page's earlier entry keeps one picture per page and lets a redrawn page move to
    // the front, away from the end that is trimmed.
    std::erase_if(pictures, [page](const auto &kept) { return kept.first == page; });
    pictures.emplace_front(page, picture);
    if (pictures.size() > keptPictures)
        pictures.pop_back();
    const QModelIndex changed = index(page - 1);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

int ThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : pages;
}

QVariant ThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= pages)
        return {};
    const int page = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(page);
    case Qt::UserRole:
        return page;
    case Qt::DecorationRole:
        if (const QIcon *picture = find(page))
            return *picture;
        return {};
    default:
        return {};
    }
}

} // namespace report
