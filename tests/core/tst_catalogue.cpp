/*
 * Exercises the four-level product catalogue (sort, series, product, specification) against
 * throwaway databases, both through the CatalogueSet editing navigator and through the static
 * Catalogue functions it sits on. Each test creates its own ScratchDatabase, opens a Database on
 * it, and only then opens a CatalogueSet, so tests share no rows. The helpers in the anonymous
 * namespace write rows directly with Catalogue::insert or raw SQL and read results back with small
 * queries, independently of the navigator being tested. The tests cover moves, inserts, cancels,
 * implicit saves when leaving a row, length and number checks, deletion, pictures, changes by a
 * second connection, stale-row refusal, and the seeded sample-company generator.
 */
#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/StoredRow.h"
#include "masterdata/Catalogue.h"
#include "masterdata/CatalogueSet.h"
#include "masterdata/SampleCompany.h"

#include <QTest>

using Catalogue::Level;
using State = CatalogueTable::State;

namespace {

// The argument is appended after "FROM", so it may be a bare table name or a table plus a WHERE
// clause, as in "ProductSpec WHERE PSC_PHOTO IS NULL". COUNT(*) always yields exactly one row, so
// next() is not checked before column n is read.
qint64 count(Database &db, const QString &sql)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS n FROM ") + sql);
    q.exec();
    q.next();
    return q.integer(QStringLiteral("n"));
}

// Bypasses CatalogueSet and stores a row at once: it takes blankRow's defaults for the level, puts
// the name into field 0 and returns the new key. Sorts pass parent 0. Tests also pass a parent key
// that does not exist (999) to build orphan rows.
qint64 addRow(Database &db, Level level, qint64 parent, const QString &name)
{
    Catalogue::Row row = Catalogue::blankRow(level, parent);
    row.values[0] = name;
    return Catalogue::insert(db, level, row);
}

QString text(Database &db, const QString &sql, qint64 id)
{
    Query q(db, sql);
    q.bind(QStringLiteral(":id"), id).exec();
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// A live purchase bill with one line of the specification.
qint64 addBillLine(Database &db, qint64 specId, bool lineLive = true)
{
    // The bill row is stored with S_O_EXIST 0. On the line, AL_EXIST is bound to 0 when lineLive
    // is set and to 1 otherwise. Price 10, number 5 and agio 10 are fixed filler. The returned key
    // is the line's AL_ID, so tests can later check which specification the line still points to.
    const qint64 bill = Query(db, QStringLiteral("INSERT INTO Orders (S_O_SERIAL, S_O_TYPE, S_O_EXIST) "
                                                 "VALUES ('P-1', 1, 0)"))
                            .execInsert(QStringLiteral("S_O_ID"));
    return Query(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO, "
                                    "AL_EXIST) VALUES (:bill, :spec, 10, 5, 10, :gone)"))
        .bind(QStringLiteral(":bill"), bill)
        .bind(QStringLiteral(":spec"), specId)
        .bind(QStringLiteral(":gone"), lineLive ? 0 : 1)
        .execInsert(QStringLiteral("AL_ID"));
}

// 饮料 > 碳酸饮料 > 可乐 > 500ml×12 and 330ml×24, and 食品 without series.
struct SmallCatalogue
{
    // Keys are assigned in the order the constructor inserts the rows. The bottle specification is
    // added before the can, and later tests expect it at row 0 and the can at row 1.
    qint64 drinks, soda, cola, bottle, can, food;

    // The food sort is deliberately given no series, so moving to it yields empty lower levels.
    explicit SmallCatalogue(Database &db)
    {
        drinks = addRow(db, Level::Sort, 0, QStringLiteral("饮料"));
        soda = addRow(db, Level::Series, drinks, QStringLiteral("碳酸饮料"));
        cola = addRow(db, Level::Product, soda, QStringLiteral("可乐"));
        bottle = addRow(db, Level::Spec, cola, QStringLiteral("500ml×12"));
        can = addRow(db, Level::Spec, cola, QStringLiteral("330ml×24"));
        food = addRow(db, Level::Sort, 0, QStringLiteral("食品"));
    }
};

// Reduces the chooser to its display strings, so a whole list can be compared in one QCOMPARE.
QStringList choiceTexts(Database &db)
{
    QStringList texts;
    for (const Catalogue::ProductChoice &c : Catalogue::productChoices(db))
        texts << c.text();
    return texts;
}

} // namespace

// The _data slots feed named rows to the test slot of the same name through QTest's data-driven
// mechanism.
class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyCatalogueShowsAnEmptyFirstLevel();
    void childrenTakeTheirMastersKey();
    void chooserListsNamedSpecsInKeyOrder();
    void levelsFollowTheCurrentMasterRow();
    void cancelRestoresTheRow();
    void leavingARowSavesIt();
    void leavingAnUntouchedNewRowDropsIt();
    void overlongTextIsRefusedAndStaysInEditing_data();
    void overlongTextIsRefusedAndStaysInEditing();
    void warningLevelTakesWholeNumbersOnly_data();
    void warningLevelTakesWholeNumbersOnly();
    void deletingASortLeavesItsChildrenAndBillLines();
    void deletionIsAskedOnlyWhenSomethingDependsOnTheRow();
    void deletingASpecificationRemovesItFromTheChooser();
    void picturesAreReadWithTheirProduct();
    void otherClientsChangesShowWhenOpenedAgain();
    void staleRowIsNotOverwritten();
    void sampleCompanyFillsTheCatalogue_data();
    void sampleCompanyFillsTheCatalogue();
    void sampleCompanyIsTheSameForTheSameSeed();
};

// With no rows, current() is -1 and no series can be inserted, because there is no sort row for it
// to hang under.
void TestCatalogue::emptyCatalogueShowsAnEmptyFirstLevel()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    CatalogueSet set;
    set.open(db);
    QCOMPARE(set.ProSort.count(), 0);
    QCOMPARE(set.ProSort.current(), -1);
    QCOMPARE(set.ProSer.count(), 0);
    QVERIFY(set.canInsert(Level::Sort));
    QVERIFY(!set.canInsert(Level::Series));
    // Nothing to insert under.
    set.insert(db, Level::Series);
    QCOMPARE(set.ProSer.count(), 0);
    // Inserting where canInsert is false is ignored rather than thrown: the level stays empty and
    // in Browse.
    QCOMPARE(set.ProSer.state(), State::Browse);
    QVERIFY(Catalogue::productChoices(db).isEmpty());
}

void TestCatalogue::childrenTakeTheirMastersKey()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    CatalogueSet set;
    set.open(db);

    set.insert(db, Level::Sort);
    // An untouched new row would be dropped on leaving: nothing to insert under.
    QVERIFY(!set.canInsert(Level::Series));
    // Setting a value on the untouched new sort makes it worth keeping, which is what makes a
    // series insert possible.
    QVERIFY(set.setValue(db, Level::Sort, 0, QStringLiteral("饮料")));
    // The sort is not stored yet, but inserting below would store it first.
    QVERIFY(set.canInsert(Level::Series));
    // After post the sort has a real database key, and the series level takes it as its master
    // key.
    set.post(db, Level::Sort);
    const qint64 sort = set.ProSort.currentKey();
    QVERIFY(sort > 0);
    QCOMPARE(set.ProSer.masterKey(), sort);

    set.insert(db, Level::Series);
    QVERIFY(set.setValue(db, Level::Series, 0, QStringLiteral("碳酸饮料")));
    // Inserting below saves the series it leaves, which then has its key.
    set.insert(db, Level::Product);
    QCOMPARE(set.ProSer.state(), State::Browse);
    const qint64 series = set.ProSer.currentKey();
    QVERIFY(series > 0);
    QCOMPARE(set.Product.masterKey(), series);
    QCOMPARE(set.Product.state(), State::Insert);
    QVERIFY(set.setValue(db, Level::Product, 0, QStringLiteral("可乐")));
    set.insert(db, Level::Spec); // leaves (saves) the product first
    const qint64 product = set.Product.currentKey();
    QVERIFY(product > 0);
    QCOMPARE(set.Product.state(), State::Browse);

    // Arbitrary bytes, compared back byte for byte from the blob column.
    const QByteArray photo("\x89PNG\r\n\x1a\n-not-really-a-picture");
    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecName, QStringLiteral("500ml×12")));
    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecMaker, QStringLiteral("天津恒源饮品有限公司")));
    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecPhoto, photo));
    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecRemark, QStringLiteral("常温保存")));
    // The warning level is given as text and read back as the integer 24; see
    // warningLevelTakesWholeNumbersOnly for which texts are accepted.
    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecIndicate, QStringLiteral("24")));
    set.post(db, Level::Spec);
    const qint64 spec = set.ProSpc.currentKey();

    // Checks the stored foreign keys themselves, not just the navigator's view: series to sort,
    // and product to series.
    QCOMPARE(text(db, QStringLiteral("SELECT PST_ID FROM ProductSeries WHERE PSE_ID=:id"), series).toLongLong(), sort);
    QCOMPARE(text(db, QStringLiteral("SELECT PSE_ID FROM Products WHERE P_ID=:id"), product).toLongLong(), series);
    Query q(db, QStringLiteral("SELECT * FROM ProductSpec WHERE PSC_ID=:id"));
    q.bind(QStringLiteral(":id"), spec).exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(QStringLiteral("P_ID")), product);
    QCOMPARE(q.text(QStringLiteral("PSC_SPEC")), QStringLiteral("500ml×12"));
    QCOMPARE(q.text(QStringLiteral("PSC_MADE")), QStringLiteral("天津恒源饮品有限公司"));
    QCOMPARE(q.bytes(QStringLiteral("PSC_PHOTO")), photo);
    QCOMPARE(q.text(QStringLiteral("PSC_REMARK")), QStringLiteral("常温保存"));
    QCOMPARE(q.integer(QStringLiteral("PSC_INDICATE")), 24);

    const QList<Catalogue::ProductChoice> choices = Catalogue::productChoices(db);
    QCOMPARE(choices.size(), 1);
    QCOMPARE(choices[0].specId, spec);
    // A choice's text joins the sort, series, product and specification names with backslashes.
    QCOMPARE(choices[0].text(), QStringLiteral("饮料\\碳酸饮料\\可乐\\500ml×12"));
}

// The chooser is ordered by key at each level: first the sort, then the product, then the
// specification. Insertion order across sorts does not matter.
void TestCatalogue::chooserListsNamedSpecsInKeyOrder()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const qint64 a = addRow(db, Level::Sort, 0, QStringLiteral("甲类"));
    const qint64 b = addRow(db, Level::Sort, 0, QStringLiteral("乙类"));
    // Rows of the later sort are entered first: the order follows the sort.
    const qint64 bSeries = addRow(db, Level::Series, b, QStringLiteral("乙系列"));
    const qint64 bProduct = addRow(db, Level::Product, bSeries, QStringLiteral("乙产品"));
    const qint64 bSpec = addRow(db, Level::Spec, bProduct, QStringLiteral("乙规格"));
    const qint64 aSeries = addRow(db, Level::Series, a, QStringLiteral("甲系列"));
    const qint64 aProduct2 = addRow(db, Level::Product, aSeries, QStringLiteral("甲产品二"));
    const qint64 aProduct1 = addRow(db, Level::Product, aSeries, QStringLiteral("甲产品一"));
    const qint64 a1Late = addRow(db, Level::Spec, aProduct1, QStringLiteral("一号晚"));
    const qint64 a2 = addRow(db, Level::Spec, aProduct2, QStringLiteral("二号"));
    const qint64 a1Early = addRow(db, Level::Spec, aProduct1, QStringLiteral("一号早"));
    // Left out: an empty and a NULL specification text, a specification of
    // a missing product, one under a series whose sort is gone.
    addRow(db, Level::Spec, aProduct1, QString());
    Query(db, QStringLiteral("INSERT INTO ProductSpec (P_ID) VALUES (:p)")).bind(QStringLiteral(":p"), aProduct1).exec();
    addRow(db, Level::Spec, 999, QStringLiteral("孤儿"));
    const qint64 lostSeries = addRow(db, Level::Series, 999, QStringLiteral("无类系列"));
    addRow(db, Level::Spec, addRow(db, Level::Product, lostSeries, QStringLiteral("无类产品")), QStringLiteral("失踪"));
    // A product without a name still offers its specification.
    const qint64 unnamed = Query(db, QStringLiteral("INSERT INTO Products (PSE_ID) VALUES (:s)"))
                               .bind(QStringLiteral(":s"), aSeries)
                               .execInsert(QStringLiteral("P_ID"));
    const qint64 unnamedSpec = addRow(db, Level::Spec, unnamed, QStringLiteral("散装"));

    const QList<Catalogue::ProductChoice> choices = Catalogue::productChoices(db);
    QList<qint64> ids;
    for (const auto &c : choices)
        ids << c.specId;
    // Sort a has the lower key, so its rows come first even though b's were entered earlier.
    // aProduct2 was inserted before aProduct1, so it has the lower key and comes first. Under
    // aProduct1, a1Late has the lower key and precedes a1Early. The unnamed product has the
    // highest key under series a.
    QCOMPARE(ids, QList<qint64>({a2, a1Late, a1Early, unnamedSpec, bSpec}));
    QCOMPARE(choiceTexts(db), QStringList({QStringLiteral("甲类\\甲系列\\甲产品二\\二号"),
                                           QStringLiteral("甲类\\甲系列\\甲产品一\\一号晚"),
                                           QStringLiteral("甲类\\甲系列\\甲产品一\\一号早"),
                                           QStringLiteral("甲类\\甲系列\\\\散装"),
                                           QStringLiteral("乙类\\乙系列\\乙产品\\乙规格")}));
}

// Opening makes the first row current on each level, and every lower level loads the children of
// the current row above it.
void TestCatalogue::levelsFollowTheCurrentMasterRow()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const SmallCatalogue c(db);
    const qint64 snacks = addRow(db, Level::Series, c.food, QStringLiteral("饼干"));
    addRow(db, Level::Series, c.food, QStringLiteral("糖果"));

    CatalogueSet set;
    set.open(db);
    QCOMPARE(set.ProSort.count(), 2);
    QCOMPARE(set.ProSort.currentKey(), c.drinks);
    QCOMPARE(set.ProSer.currentKey(), c.soda);
    QCOMPARE(set.Product.currentKey(), c.cola);
    QCOMPARE(set.ProSpc.count(), 2);
    QCOMPARE(set.ProSpc.value(0, Catalogue::SpecName).toString(), QStringLiteral("500ml×12"));
    QCOMPARE(set.ProSpc.value(1, Catalogue::SpecName).toString(), QStringLiteral("330ml×24"));

    // Moving the sort to food reloads the series with food's two series. The first of them,
    // snacks, has no products, so the product and specification levels are empty.
    set.next(db, Level::Sort);
    QCOMPARE(set.ProSort.currentKey(), c.food);
    QCOMPARE(set.ProSer.count(), 2);
    QCOMPARE(set.ProSer.currentKey(), snacks);
    // A series without products shows none and offers no specifications.
    QCOMPARE(set.Product.count(), 0);
    QCOMPARE(set.ProSpc.count(), 0);
    // A product may be inserted because a series is current; a specification may not, because no
    // product is.
    QVERIFY(set.canInsert(Level::Product));
    QVERIFY(!set.canInsert(Level::Spec));

    // Returning to the first sort reloads the whole drinks chain down to its two specifications.
    set.first(db, Level::Sort);
    QCOMPARE(set.ProSpc.count(), 2);
    set.last(db, Level::Spec);
    QCOMPARE(set.ProSpc.currentKey(), c.can);
    set.prior(db, Level::Spec);
    QCOMPARE(set.ProSpc.currentKey(), c.bottle);
    // prior on the first row neither wraps nor clears the current row.
    set.prior(db, Level::Spec); // before the first: stays
    QCOMPARE(set.ProSpc.currentKey(), c.bottle);
}

void TestCatalogue::cancelRestoresTheRow()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const SmallCatalogue c(db);
    CatalogueSet set;
    set.open(db);

    // An edit cancelled.
    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecName, QStringLiteral("600ml×15")));
    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecIndicate, 9));
    QCOMPARE(set.ProSpc.state(), State::Edit);
    set.cancel(db, Level::Spec);
    QCOMPARE(set.ProSpc.state(), State::Browse);
    QCOMPARE(set.ProSpc.value(0, Catalogue::SpecName).toString(), QStringLiteral("500ml×12"));
    QCOMPARE(set.ProSpc.value(0, Catalogue::SpecIndicate).toLongLong(), 0);

    // A new row cancelled: the row before it is current again.
    set.next(db, Level::Spec);
    set.insert(db, Level::Spec);
    QCOMPARE(set.ProSpc.count(), 3);
    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecName, QStringLiteral("2L×6")));
    set.cancel(db, Level::Spec);
    QCOMPARE(set.ProSpc.count(), 2);
    QCOMPARE(set.ProSpc.currentKey(), c.can);

    // A new sort cancelled: the levels below follow the old sort again.
    set.insert(db, Level::Sort);
    QCOMPARE(set.ProSer.count(), 0);
    set.cancel(db, Level::Sort);
    QCOMPARE(set.ProSort.currentKey(), c.drinks);
    QCOMPARE(set.ProSer.currentKey(), c.soda);

    // None of the cancelled work reached the database.
    QCOMPARE(count(db, QStringLiteral("ProductSpec")), 2);
    QCOMPARE(count(db, QStringLiteral("ProductSort")), 2);
    QCOMPARE(text(db, QStringLiteral("SELECT PSC_SPEC FROM ProductSpec WHERE PSC_ID=:id"), c.bottle),
             QStringLiteral("500ml×12"));

    // Editing an unchanged value starts no edit.
    QVERIFY(set.setValue(db, Level::Sort, 0, QStringLiteral("饮料")));
    QCOMPARE(set.ProSort.state(), State::Browse);
}

void TestCatalogue::leavingARowSavesIt()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const SmallCatalogue c(db);
    CatalogueSet set;
    set.open(db);

    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecMaker, QStringLiteral("青岛福润饮品有限公司")));
    // Moving to the next row posts the pending edit, so the new maker is already stored on the
    // bottle.
    set.next(db, Level::Spec);
    QCOMPARE(set.ProSpc.state(), State::Browse);
    QCOMPARE(text(db, QStringLiteral("SELECT PSC_MADE FROM ProductSpec WHERE PSC_ID=:id"), c.bottle),
             QStringLiteral("青岛福润饮品有限公司"));

    // Working on another level leaves the row too.
    QVERIFY(set.setValue(db, Level::Product, 0, QStringLiteral("可乐（无糖）")));
    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecIndicate, 12));
    QCOMPARE(set.Product.state(), State::Browse);
    QCOMPARE(text(db, QStringLiteral("SELECT P_NAME FROM Products WHERE P_ID=:id"), c.cola),
             QStringLiteral("可乐（无糖）"));
    // And before closing.
    set.leaveAll(db);
    QCOMPARE(text(db, QStringLiteral("SELECT PSC_INDICATE FROM ProductSpec WHERE PSC_ID=:id"), c.can).toInt(), 12);
}

void TestCatalogue::leavingAnUntouchedNewRowDropsIt()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const SmallCatalogue c(db);
    CatalogueSet set;
    set.open(db);

    // The new series exists only in memory. Moving away from it without setting a value drops it,
    // so the database still holds just soda.
    set.insert(db, Level::Series);
    QCOMPARE(set.ProSer.count(), 2);
    set.first(db, Level::Series);
    QCOMPARE(set.ProSer.count(), 1);
    QCOMPARE(set.ProSer.currentKey(), c.soda);
    QCOMPARE(count(db, QStringLiteral("ProductSeries")), 1);

    // Saved through the navigator it is stored, empty as it is.
    set.insert(db, Level::Series);
    set.post(db, Level::Series);
    QCOMPARE(count(db, QStringLiteral("ProductSeries WHERE PSE_NAME=''")), 1);
}

// size is the longest text the field accepts: 150 for names and maker, 50 for the specification
// name. The test tries size + 1 and then size. newRow chooses between editing the current row and
// editing a freshly inserted one.
void TestCatalogue::overlongTextIsRefusedAndStaysInEditing_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("newRow");
    QTest::newRow("sort name") << int(Level::Sort) << 0 << 150 << false;
    QTest::newRow("new sort") << int(Level::Sort) << 0 << 150 << true;
    QTest::newRow("series name") << int(Level::Series) << 0 << 150 << false;
    QTest::newRow("new product") << int(Level::Product) << 0 << 150 << true;
    QTest::newRow("specification") << int(Level::Spec) << int(Catalogue::SpecName) << 50 << false;
    QTest::newRow("new specification") << int(Level::Spec) << int(Catalogue::SpecName) << 50 << true;
    QTest::newRow("maker") << int(Level::Spec) << int(Catalogue::SpecMaker) << 150 << false;
}

void TestCatalogue::overlongTextIsRefusedAndStaysInEditing()
{
    QFETCH(int, level);
    QFETCH(int, field);
    QFETCH(int, size);
    QFETCH(bool, newRow);
    const Level l = Level(level);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const SmallCatalogue c(db);
    CatalogueSet set;
    set.open(db);
    // The table, key and field columns come from Catalogue::info, so one test body covers every
    // level.
    CatalogueTable &t = set.table(l);
    const QString table = Catalogue::info(l).table;
    const qint64 rowsBefore = count(db, table);

    if (newRow)
        set.insert(db, l);
    const int row = t.current();
    // One character over the limit, for example 151 characters for a name limited to 150.
    const QString tooLong(size + 1, QChar(u'长'));
    // setValue does not check length; the refusal comes as a DbError from post. The row then stays
    // in Insert or Edit with the long text kept, so it can be corrected.
    QVERIFY(set.setValue(db, l, field, tooLong));
    QVERIFY_THROWS_EXCEPTION(DbError, set.post(db, l));
    QCOMPARE(t.state(), newRow ? State::Insert : State::Edit);
    QCOMPARE(t.value(row, field).toString(), tooLong);
    // Leaving the row, here or on another level, is refused the same way.
    const Level other = l == Level::Sort ? Level::Spec : Level::Sort;
    QVERIFY_THROWS_EXCEPTION(DbError, set.next(db, other));
    QVERIFY_THROWS_EXCEPTION(DbError, set.insert(db, l));
    // Neither the failed move nor the failed insert changed the current row or wrote any row.
    QCOMPARE(t.current(), row);
    QCOMPARE(t.state(), newRow ? State::Insert : State::Edit);
    QCOMPARE(count(db, table), rowsBefore);

    // Corrected, it saves.
    const QString longest(size, QChar(u'长'));
    QVERIFY(set.setValue(db, l, field, longest));
    set.post(db, l);
    QCOMPARE(t.state(), State::Browse);
    // A fixed existing row adds nothing to the count; a fixed new row adds exactly one.
    QCOMPARE(count(db, table), rowsBefore + (newRow ? 1 : 0));
    Query q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3=:id")
                    .arg(Catalogue::info(l).fields[field].column, table, Catalogue::info(l).key));
    q.bind(QStringLiteral(":id"), t.currentKey()).exec();
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), longest);
    // c is needed only for the rows its constructor stores.
    Q_UNUSED(c);
}

// stored is PSC_INDICATE after post. Every specification is preset to 3, so a refused input must
// leave 3. 4294967296 is 2^32, beyond the range of a 32-bit int.
void TestCatalogue::warningLevelTakesWholeNumbersOnly_data()
{
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("stored");
    QTest::newRow("digits") << QVariant(QStringLiteral("12")) << true << qint64(12);
    QTest::newRow("zero") << QVariant(QStringLiteral("0")) << true << qint64(0);
    QTest::newRow("blanks around") << QVariant(QStringLiteral(" 7 ")) << true << qint64(7);
    QTest::newRow("number") << QVariant(250) << true << qint64(250);
    QTest::newRow("negative") << QVariant(QStringLiteral("-1")) << false << qint64(3);
    QTest::newRow("fraction") << QVariant(QStringLiteral("1.5")) << false << qint64(3);
    QTest::newRow("letters") << QVariant(QStringLiteral("abc")) << false << qint64(3);
    QTest::newRow("empty") << QVariant(QStringLiteral("")) << false << qint64(3);
    QTest::newRow("beyond int") << QVariant(QStringLiteral("4294967296")) << false << qint64(3);
}

void TestCatalogue::warningLevelTakesWholeNumbersOnly()
{
    QFETCH(QVariant, input);
    QFETCH(bool, accepted);
    QFETCH(qint64, stored);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const SmallCatalogue c(db);
    // The preset gives a refused value something visible to leave unchanged.
    Query(db, QStringLiteral("UPDATE ProductSpec SET PSC_INDICATE=3")).exec();
    CatalogueSet set;
    set.open(db);
    // The return value reports acceptance. The post that follows must store the new number, or
    // keep 3 when the value was refused.
    QCOMPARE(set.setValue(db, Level::Spec, Catalogue::SpecIndicate, input), accepted);
    set.post(db, Level::Spec);
    QCOMPARE(text(db, QStringLiteral("SELECT PSC_INDICATE FROM ProductSpec WHERE PSC_ID=:id"), c.bottle).toLongLong(),
             stored);

    // A new specification starts at 0.
    set.insert(db, Level::Spec);
    QCOMPARE(set.ProSpc.value(set.ProSpc.current(), Catalogue::SpecIndicate).toLongLong(), 0);
}

void TestCatalogue::deletingASortLeavesItsChildrenAndBillLines()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const SmallCatalogue c(db);
    const qint64 line = addBillLine(db, c.bottle);
    CatalogueSet set;
    set.open(db);

    // The question is asked because drinks has a series.
    QVERIFY(set.deletionNeedsQuestion(db, Level::Sort));
    // Only the sort row is deleted. Its series keeps PST_ID pointing at the removed key, products
    // and specifications stay, and the bill line still refers to the bottle.
    set.remove(db, Level::Sort);
    QCOMPARE(count(db, QStringLiteral("ProductSort")), 1);
    QCOMPARE(text(db, QStringLiteral("SELECT PST_ID FROM ProductSeries WHERE PSE_ID=:id"), c.soda).toLongLong(),
             c.drinks);
    QCOMPARE(count(db, QStringLiteral("Products")), 1);
    QCOMPARE(count(db, QStringLiteral("ProductSpec")), 2);
    QCOMPARE(text(db, QStringLiteral("SELECT PSC_ID FROM AccoutList WHERE AL_ID=:id"), line).toLongLong(), c.bottle);
    // The next sort is current; the orphans are no longer shown or offered.
    QCOMPARE(set.ProSort.count(), 1);
    QCOMPARE(set.ProSort.currentKey(), c.food);
    QCOMPARE(set.ProSer.count(), 0);
    QVERIFY(Catalogue::productChoices(db).isEmpty());

    // Deleting the last sort leaves an empty first level.
    set.remove(db, Level::Sort);
    QCOMPARE(set.ProSort.count(), 0);
    QCOMPARE(set.ProSort.current(), -1);
    set.open(db);
    QCOMPARE(set.ProSort.count(), 0);
}

void TestCatalogue::deletionIsAskedOnlyWhenSomethingDependsOnTheRow()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const SmallCatalogue c(db);
    // The bill row is live, but the line itself is flagged as deleted.
    addBillLine(db, c.can, /*lineLive=*/false);
    const qint64 lone = addRow(db, Level::Series, c.drinks, QStringLiteral("果汁饮料"));

    // Sorts, series and products ask when they have children. A specification asks only when a
    // live bill line uses it: the bottle with no line does not, and the can whose only line is
    // deleted does not either.
    QVERIFY(Catalogue::deletionNeedsQuestion(db, Level::Sort, c.drinks));
    QVERIFY(!Catalogue::deletionNeedsQuestion(db, Level::Sort, c.food));
    QVERIFY(Catalogue::deletionNeedsQuestion(db, Level::Series, c.soda));
    QVERIFY(!Catalogue::deletionNeedsQuestion(db, Level::Series, lone));
    QVERIFY(Catalogue::deletionNeedsQuestion(db, Level::Product, c.cola));
    // A specification is asked about when a live bill line uses it.
    QVERIFY(!Catalogue::deletionNeedsQuestion(db, Level::Spec, c.bottle));
    QVERIFY(!Catalogue::deletionNeedsQuestion(db, Level::Spec, c.can)); // its only line is deleted
    addBillLine(db, c.bottle);
    QVERIFY(Catalogue::deletionNeedsQuestion(db, Level::Spec, c.bottle));

    // A new row is only dropped.
    CatalogueSet set;
    set.open(db);
    // An unsaved new row has nothing depending on it, so remove only drops it from memory and the
    // two stored sorts remain.
    set.insert(db, Level::Sort);
    QVERIFY(!set.deletionNeedsQuestion(db, Level::Sort));
    set.remove(db, Level::Sort);
    QCOMPARE(set.ProSort.count(), 2);
    QCOMPARE(set.ProSort.state(), State::Browse);
}

void TestCatalogue::deletingASpecificationRemovesItFromTheChooser()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const SmallCatalogue c(db);
    const qint64 line = addBillLine(db, c.bottle);
    CatalogueSet set;
    set.open(db);
    // Deleting a row in editing deletes it.
    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecName, QStringLiteral("改了")));
    set.remove(db, Level::Spec);
    QCOMPARE(set.ProSpc.state(), State::Browse);
    QCOMPARE(set.ProSpc.count(), 1);
    QCOMPARE(set.ProSpc.currentKey(), c.can);
    QCOMPARE(choiceTexts(db), QStringList({QStringLiteral("饮料\\碳酸饮料\\可乐\\330ml×24")}));
    // The bill line keeps the key of the deleted specification.
    QCOMPARE(text(db, QStringLiteral("SELECT PSC_ID FROM AccoutList WHERE AL_ID=:id"), line).toLongLong(), c.bottle);
}

void TestCatalogue::picturesAreReadWithTheirProduct()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const SmallCatalogue c(db);
    const qint64 fanta = addRow(db, Level::Product, c.soda, QStringLiteral("橙味汽水"));
    Catalogue::Row row = Catalogue::blankRow(Level::Spec, fanta);
    row.values[Catalogue::SpecName] = QStringLiteral("2L×6");
    // 70000 bytes that repeat with period 256, since char(i * 7) keeps the low byte; byte 37, for
    // example, holds 259 mod 256 = 3.
    QByteArray photo(70000, '\0');
    for (int i = 0; i < photo.size(); ++i)
        photo[i] = char(i * 7);
    row.values[Catalogue::SpecPhoto] = photo;
    Catalogue::insert(db, Level::Spec, row);

    // rows() leaves photos empty unless its third argument is true.
    QCOMPARE(Catalogue::rows(db, Level::Spec).last().values[Catalogue::SpecPhoto].toByteArray(), QByteArray());
    QCOMPARE(Catalogue::rows(db, Level::Spec, true).last().values[Catalogue::SpecPhoto].toByteArray(), photo);

    CatalogueSet set;
    set.open(db);
    // Cola's specifications have no picture. After moving to the new product, its one
    // specification shows the stored bytes, so the level loads pictures along with its rows.
    QCOMPARE(set.ProSpc.value(0, Catalogue::SpecPhoto).toByteArray(), QByteArray());
    set.next(db, Level::Product);
    QCOMPARE(set.ProSpc.count(), 1);
    QCOMPARE(set.ProSpc.value(0, Catalogue::SpecPhoto).toByteArray(), photo);

    // Cleared and saved: no picture.
    QVERIFY(set.setValue(db, Level::Spec, Catalogue::SpecPhoto, QByteArray()));
    set.post(db, Level::Spec);
    QCOMPARE(count(db, QStringLiteral("ProductSpec WHERE PSC_PHOTO IS NULL")), 3);
}

void TestCatalogue::otherClientsChangesShowWhenOpenedAgain()
{
    ScratchDatabase scratch;
    Database db, other;
    scratch.open(db);
    // A second connection to the same scratch database stands in for another client.
    other.open(scratch.params());
    const SmallCatalogue c(db);
    CatalogueSet set;
    set.open(db);

    addRow(other, Level::Sort, 0, QStringLiteral("日化"));
    Query(other, QStringLiteral("UPDATE ProductSort SET PST_NAME='酒水' WHERE PST_ID=:id"))
        .bind(QStringLiteral(":id"), c.drinks)
        .exec();
    // The open set keeps the rows it loaded: the other client's insert and rename are visible only
    // after open is called again.
    QCOMPARE(set.ProSort.count(), 2);
    QCOMPARE(set.ProSort.value(0, 0).toString(), QStringLiteral("饮料"));

    set.open(db);
    QCOMPARE(set.ProSort.count(), 3);
    // Rows are shown in key order, so the renamed drinks sort stays at row 0 and the new sort
    // comes last.
    QCOMPARE(set.ProSort.value(0, 0).toString(), QStringLiteral("酒水"));
    QCOMPARE(set.ProSort.value(2, 0).toString(), QStringLiteral("日化"));
}

// Two clients change the same specification: the later save is refused and
// stays in editing, so the user can cancel and see the other's values.
void TestCatalogue::staleRowIsNotOverwritten()
{
    ScratchDatabase scratch;
    Database db, other;
    scratch.open(db);
    other.open(scratch.params());
    const SmallCatalogue c(db);
    CatalogueSet mine, theirs;
    mine.open(db);
    theirs.open(other);

    // Both clients edit row 0, the bottle. Theirs is saved first, so mine is refused with
    // StaleRowError and stays in Edit.
    QVERIFY(theirs.setValue(other, Level::Spec, Catalogue::SpecMaker, QStringLiteral("他们的厂家")));
    theirs.post(other, Level::Spec);
    QVERIFY(mine.setValue(db, Level::Spec, Catalogue::SpecRemark, QStringLiteral("我的说明")));
    QVERIFY_THROWS_EXCEPTION(StaleRowError, mine.post(db, Level::Spec));
    QCOMPARE(mine.ProSpc.state(), State::Edit);
    const QString sql = QStringLiteral("SELECT PSC_MADE || '/' || COALESCE(PSC_REMARK, '') FROM ProductSpec WHERE PSC_ID=:id");
    // COALESCE turns the NULL remark into an empty string, so only the other client's maker is
    // stored.
    QCOMPARE(text(db, sql, c.bottle), QStringLiteral("他们的厂家/"));

    // A row deleted meanwhile is not written back either.
    mine.cancel(db, Level::Spec);
    mine.open(db);
    Catalogue::remove(other, Level::Spec, c.bottle);
    QVERIFY(mine.setValue(db, Level::Spec, Catalogue::SpecRemark, QStringLiteral("我的说明")));
    QVERIFY_THROWS_EXCEPTION(StaleRowError, mine.post(db, Level::Spec));
    QCOMPARE(count(db, QStringLiteral("ProductSpec WHERE PSC_ID=") + QString::number(c.bottle)), 0);

    // Saves that follow each other on one client go through.
    mine.cancel(db, Level::Spec);
    mine.open(db);
    for (const char *remark : {"一", "二"}) {
        QVERIFY(mine.setValue(db, Level::Spec, Catalogue::SpecRemark, QString::fromUtf8(remark)));
        mine.post(db, Level::Spec);
    }
    QCOMPARE(text(db, QStringLiteral("SELECT PSC_REMARK FROM ProductSpec WHERE PSC_ID=:id"), c.can), QStringLiteral("二"));
}

// specs is the number of specifications the generator is asked for.
void TestCatalogue::sampleCompanyFillsTheCatalogue_data()
{
    QTest::addColumn<int>("specs");
    QTest::newRow("one") << 1;
    QTest::newRow("a few") << 10;
    QTest::newRow("a shop") << 237;
}

void TestCatalogue::sampleCompanyFillsTheCatalogue()
{
    QFETCH(int, specs);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    SampleCompany::Options options;
    options.specs = specs;
    // The summary must match the table counts one for one.
    const SampleCompany::Summary summary = SampleCompany::fill(db, options);

    QCOMPARE(summary.specs, specs);
    QCOMPARE(count(db, QStringLiteral("ProductSpec")), specs);
    QCOMPARE(count(db, QStringLiteral("ProductSort")), summary.sorts);
    QCOMPARE(count(db, QStringLiteral("ProductSeries")), summary.series);
    QCOMPARE(count(db, QStringLiteral("Products")), summary.products);
    // (specs + 5) / 6 is specs / 6 rounded up, for example (237 + 5) / 6 = 40 products at least.
    QVERIFY(summary.products >= (specs + 5) / 6);
    // Every specification is offered: all stand under a full chain of names.
    const QList<Catalogue::ProductChoice> choices = Catalogue::productChoices(db);
    QCOMPARE(choices.size(), specs);
    for (const auto &choice : choices) {
        QVERIFY2(!choice.sort.isEmpty() && !choice.series.isEmpty() && !choice.product.isEmpty(),
                 qPrintable(choice.text()));
        QVERIFY2(choice.spec.contains(QChar(u'×')), qPrintable(choice.text()));
    }
    // Every generated specification has a maker ending in the pattern's suffix and a non-empty
    // remark.
    QCOMPARE(count(db, QStringLiteral("ProductSpec WHERE PSC_MADE LIKE '%有限公司' AND PSC_REMARK<>''")), specs);
    // Only a large sample is required to contain a positive warning level; no sample may contain a
    // NULL or negative one.
    if (specs > 100)
        QVERIFY(count(db, QStringLiteral("ProductSpec WHERE PSC_INDICATE>0")) > 0);
    QCOMPARE(count(db, QStringLiteral("ProductSpec WHERE PSC_INDICATE IS NULL OR PSC_INDICATE<0")), 0);
}

// Generation depends only on the options. Seed 7 on two separate databases gives identical chooser
// lists, while seed 8 gives a different one.
void TestCatalogue::sampleCompanyIsTheSameForTheSameSeed()
{
    ScratchDatabase first, second, third;
    Database a, b, c;
    first.open(a);
    second.open(b);
    third.open(c);
    SampleCompany::Options options;
    options.specs = 60;
    options.seed = 7;
    SampleCompany::fill(a, options);
    SampleCompany::fill(b, options);
    options.seed = 8;
    SampleCompany::fill(c, options);
    QCOMPARE(choiceTexts(a), choiceTexts(b));
    QVERIFY(choiceTexts(a) != choiceTexts(c));
}

// Builds main without a GUI application. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
