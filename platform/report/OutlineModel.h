#pragma once
#include "platform/report/Page.h"

#include <QAbstractItemModel>
#include <vector>

namespace report {

// A report's outline for a tree view: each group at the top with the pages it starts on under it;
// a page node before any group stands at the top. It grows at its end while a run lays pages out
// and holds the nodes themselves, a few bytes each, whatever the report's size. A node's page
// number (from 1) is its Qt::UserRole, its caption its Qt::DisplayRole.
class OutlineModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Shows the nodes of outline past those already shown; outline holds the shown ones first, as a
    // run's outline does while it grows.
    void catchUp(const std::vector<OutlineNode> &outline);
    void clear();
    int nodeCount() const { return int(nodes.size()); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // The node after the last child of top-level row top.
    size_t childrenEnd(int top) const;
    int childCount(int top) const;

    std::vector<OutlineNode> nodes;
    std::vector<int> tops; // the nodes at the top, by their place in nodes
};

} // namespace report
