/*
 * Keeps a table view's current row and its query's cursor in step, and paints a text over the
 * empty grid. Moves travel through two callbacks tied in followQuery(); the followingQuery flag,
 * set while one side moves the other, stops the echo.
 */
#include "platform/ui/QueryTableView.h"

#include "platform/ui/Localizer.h"

#include <QPainter>

namespace ui {

QString QueryTableView::emptyText()
{
    return Localizer::main().text(QStringLiteral("scxGridNoDataInfoText"), QStringLiteral("<Nenhum registro para exibir>"));
}

void QueryTableView::paintEvent(QPaintEvent *event)
{
    Control<QTableView>::paintEvent(event);
    if (model() == nullptr || model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    // A scroll area's contents are painted on its viewport, not on the widget itself.
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, emptyText());
}


QueryTableView::QueryTableView(const QString &name, QWidget *parent) : Control<QTableView>(parent)
{
    setObjectName(name);
    connect(this, &QTableView::doubleClicked, this, [this] { Application::instance().invoke(onDblClick); });
}

void QueryTableView::followQuery(QueryTableModel &model)
{
    setModel(&model);
    model.onCurrentRowChanged = [this, &model](int row) {
        if (followingQuery || row < 0)
            return;
        // With no current cell the column is -1, so column 0 is taken.
        setCurrentIndexFromQuery(model.index(row, std::max(0, currentIndex().column())));
    };
    // The model never changes, so its selection model is the one made here.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this, &model](const QModelIndex &current) {
        if (followingQuery || !current.isValid() || !model.query())
            return;
        // Choosing row 7 calls moveTo(7); if the query then reports row 7 back, the callback above
        // sees the flag and returns.
        followingQuery = true;
        Application::instance().invoke([&] { model.query()->moveTo(current.row()); });
        followingQuery = false;
    });
}

void QueryTableView::setCurrentIndexFromQuery(const QModelIndex &index)
{
    followingQuery = true;
    setCurrentIndex(index);
    followingQuery = false;
}

} // namespace ui
