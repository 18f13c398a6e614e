#include "platform/report/OutlineModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace report;

// The outline as a tree that grows while a run lays pages out: groups at the top with the pages
// they start on under them, pages before any group at the top, the same tree however the run's
// outline was taken in.
class OutlineModelTest : public QObject {
    Q_OBJECT
private slots:
    void growsIntoTheSameTree_data();
    void growsIntoTheSameTree();
    void clearEmptiesIt();

private:
    // The tree as text: "caption:page" at the top, children in brackets.
    static QString drawn(const QAbstractItemModel &model)
    {
        QStringList tops;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex top = model.index(row, 0);
            QString text = top.data().toString() + QLatin1Char(':') + top.data(Qt::UserRole).toString();
            QStringList children;
            for (int child = 0; child < model.rowCount(top); ++child) {
                const QModelIndex node = model.index(child, 0, top);
                children << node.data().toString() + QLatin1Char(':') + node.data(Qt::UserRole).toString();
            }
            if (!children.isEmpty())
                text += QLatin1Char('[') + children.join(QLatin1Char(' ')) + QLatin1Char(']');
            tops << text;
        }
        return tops.join(QLatin1Char(' '));
    }
};

void OutlineModelTest::growsIntoTheSameTree_data()
{
    QTest::addColumn<QList<int>>("takenAt"); // how many nodes the outline held at each catch-up
    QTest::addColumn<bool>("pagesFirst");
    QTest::addColumn<QString>("expected");
    const QString grouped = QStringLiteral("A:1[P1:1 P2:2] B:3[P3:3] C:3[P4:4 P5:5]");
    QTest::newRow("all at once") << QList<int>{8} << false << grouped;
    QTest::newRow("page by page") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << false << grouped;
    QTest::newRow("a group's pages in two takes") << QList<int>{2, 3, 7, 8} << false << grouped;
    QTest::newRow("pages before the first group") << QList<int>{1, 3, 4, 5} << true
                                                  << QStringLiteral("P1:1 P2:2 A:3[P3:3 P4:4]");
    QTest::newRow("pages before the first group at once") << QList<int>{5} << true
                                                           << QStringLiteral("P1:1 P2:2 A:3[P3:3 P4:4]");
}

void OutlineModelTest::growsIntoTheSameTree()
{
    QFETCH(QList<int>, takenAt);
    QFETCH(bool, pagesFirst);
    QFETCH(QString, expected);
    const std::vector<OutlineNode> outline =
        pagesFirst ? std::vector<OutlineNode>{{QStringLiteral("P1"), 1, 1}, {QStringLiteral("P2"), 2, 1},
                                              {QStringLiteral("A"), 3, 0}, {QStringLiteral("P3"), 3, 1},
                                              {QStringLiteral("P4"), 4, 1}}
                   : std::vector<OutlineNode>{{QStringLiteral("A"), 1, 0}, {QStringLiteral("P1"), 1, 1},
                                              {QStringLiteral("P2"), 2, 1}, {QStringLiteral("B"), 3, 0},
                                              {QStringLiteral("P3"), 3, 1}, {QStringLiteral("C"), 3, 0},
                                              {QStringLiteral("P4"), 4, 1}, {QStringLiteral("P5"), 5, 1}};
    OutlineModel model;
    // Checks every insertion the model announces against what it then shows.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A view learns of a node only when it is announced: rows inserted, with the children they bring.
    int announced = 0;
    connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &parent, int first, int last) {
        for (int row = first; row <= last; ++row)
            announced += 1 + model.rowCount(model.index(row, 0, parent));
    });
    for (int count : takenAt) {
        model.catchUp(std::vector<OutlineNode>(outline.begin(), outline.begin() + count));
        QCOMPARE(model.nodeCount(), count);
        QCOMPARE(announced, count);
    }
    QCOMPARE(drawn(model), expected);
}

void OutlineModelTest::clearEmptiesIt()
{
    OutlineModel model;
    model.catchUp({{QStringLiteral("A"), 1, 0}, {QStringLiteral("P1"), 1, 1}});
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.nodeCount(), 0);
    model.catchUp({{QStringLiteral("B"), 1, 0}});
    QCOMPARE(drawn(model), QStringLiteral("B:1"));
}

QTEST_MAIN(OutlineModelTest)
#include "tst_outline_model.moc"
