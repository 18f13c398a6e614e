/*
 * Presents a flat, growing list of outline nodes as a two-level tree. The nodes stay in run order
 * and a second list holds the places of the top-level rows, so a group's children are simply the
 * nodes up to the next top-level place. catchUp() appends to both lists and announces the new rows
 * to views, while index(), parent() and data() translate between tree positions and places in the
 * list. For a new run clear() has to come first, because catchUp() looks only at nodes past the
 * count already held.
 */
#include "platform/report/OutlineModel.h"

namespace report {

// A top-level row's index carries 0; a child's carries its group's row plus one.

void OutlineModel::clear()
{
    beginResetModel();
    nodes.clear();
    tops.clear();
    endResetModel();
}

size_t OutlineModel::childrenEnd(int top) const
{
    // For group, page, page, group, page the top places are 0 and 3: row 0 ends at 3 and has two
    // children, while row 1 ends at the list's size, 5.
    return size_t(top) + 1 < tops.size() ? size_t(tops[size_t(top) + 1]) : nodes.size();
}

int OutlineModel::childCount(int top) const
{
    const auto first = size_t(tops[size_t(top)]);
    if (nodes[first].level != 0)
        return 0; // a page before any group
    return int(childrenEnd(top) - first - 1);
}

void OutlineModel::catchUp(const std::vector<OutlineNode> &outline)
{
    if (outline.size() <= nodes.size())
        return;
    // New pages of the last group go under it; new groups and the pages under them follow at the top.
    // Once a group has come, the last node at the top is always a group.
    const bool grouped = !tops.empty() && nodes[size_t(tops.back())].level == 0;
    size_t next = nodes.size();
    if (grouped) {
        const int last = int(tops.size()) - 1;
        size_t end = next;
        while (end < outline.size() && outline[end].level != 0)
            ++end;
        if (end > next) {
            const int before = childCount(last);
            // The announced rows must match the nodes inserted next. With two pages shown and
            // three new ones, rows 2 to 4 are announced.
            beginInsertRows(index(last, 0), before, before + int(end - next) - 1);
            nodes.insert(nodes.end(), outline.begin() + qsizetype(next), outline.begin() + qsizetype(end));
            endInsertRows();
            next = end;
        }
    }
    if (next == outline.size())
        return;
    std::vector<int> added;
    // Pages stay at the top level only until the first group is met; later ones are reached
    // through their group and get no entry in tops.
    bool inGroup = grouped;
    for (size_t place = next; place < outline.size(); ++place) {
        if (outline[place].level == 0)
            inGroup = true;
        if (outline[place].level == 0 || !inGroup)
            added.push_back(int(place));
    }
    // Only top-level rows are announced. Their children arrive in the same insertion, so they can
    // be counted as soon as views are told.
    beginInsertRows({}, int(tops.size()), int(tops.size() + added.size()) - 1);
    nodes.insert(nodes.end(), outline.begin() + qsizetype(next), outline.end());
    tops.insert(tops.end(), added.begin(), added.end());
    endInsertRows();
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return size_t(row) < tops.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // Children have no children of their own, so a parent that is itself a child gives an invalid
    // index.
    if (parent.internalId() != 0 || row >= childCount(parent.row()))
        return {};
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex OutlineModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int OutlineModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(tops.size());
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return childCount(parent.row());
}

int OutlineModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant OutlineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // A child lies one place past its group plus its row: with groups at 0 and 3, child row 1 of
    // the first group is node 2.
    const size_t place = index.internalId() == 0
                             ? size_t(tops[size_t(index.row())])
                             : size_t(tops[size_t(index.internalId() - 1)]) + 1 + size_t(index.row());
    const OutlineNode &node = nodes[place];
    if (role == Qt::DisplayRole)
        return node.caption;
    if (role == Qt::UserRole)
        return node.page;
    return {};
}

} // namespace report
