#pragma once
#include <QAbstractListModel>
#include <QIcon>
#include <deque>
#include <utility>

namespace report {

// The page thumbnails for a list view: one row per page, the page number (from 1) as its text and
// its Qt::UserRole, and the picture of the page as its decoration once one is drawn. Rows cost
// nothing; only the pictures drawn last are kept, enough for every page in sight.
class ThumbnailModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows count pages: rows are added or removed at the end; no rows forgets every picture.
    void setPageCount(int count);
    int pageCount() const { return pages; }
    bool hasPicture(int page) const;
    // Keeps picture as page's decoration, forgetting the picture drawn longest ago beyond the last few.
    void setPicture(int page, const QIcon &picture);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const QIcon *find(int page) const;

    int pages = 0;
    std::deque<std::pair<int, QIcon>> pictures; // the last drawn first
};

} // namespace report
