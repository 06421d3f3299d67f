/*
 * Tests the bill header logic behind the bill dialogs: the texts for each kind, the order in which
 * missing entries are reported, the choices offered, and the saving of new, returned and edited
 * bills to Orders along with a log row. Each test opens a scratch database, adds people through
 * People and bills through addBill, calls saveNewBill, saveEditedBill or loadBill, and reads the
 * tables back. A refused save is reported in SavedBill::problem rather than thrown, while an edit
 * against a row changed or deleted elsewhere throws StaleRowError. The last two tests use a second
 * client to show that a bill number is stored only once, even when two clients save it at the same
 * moment.
 */
#include "BooksFixture.h"
#include "ScratchDatabase.h"
#include "books/BillChoices.h"
#include "books/BillHeader.h"
#include "books/BillNumberLock.h"
#include "books/BookDeletion.h"
#include "books/BookTexts.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Query.h"
#include "data/Transaction.h"

#include <QMutex>
#include <QTest>
#include <QThread>

#include <barrier>

using namespace Books;
using namespace BooksFixture;

namespace {

// The entry date of every bill saved through entries. The stored time of day comes from
// billTimeOfDay instead.
const QDate Day(2024, 3, 15);

// Two employees, two suppliers and two customers, the second of each deleted
// where asked.
struct People
{
    qint64 clerk = 0, boss = 0;
    qint64 supplier = 0, otherSupplier = 0;
    qint64 customer = 0, otherCustomer = 0;

    // Adds an employee, supplier and customer pair each and keeps their keys, so tests can pass
    // them as handler or partner.
    explicit People(Database &db)
    {
        clerk = addEmployee(db, QStringLiteral("张三"));
        boss = addEmployee(db, QStringLiteral("李四"));
        supplier = addSupplier(db, QStringLiteral("丁厂"));
        otherSupplier = addSupplier(db, QStringLiteral("戊厂"));
        customer = addCustomer(db, QStringLiteral("甲公司"));
        otherCustomer = addCustomer(db, QStringLiteral("乙公司"));
    }

    // Picks the supplier or the customer side by tradesWithSupplier, so one test body works for
    // every bill type.
    qint64 partnerFor(BillType type) const { return tradesWithSupplier(type) ? supplier : customer; }
    qint64 otherPartnerFor(BillType type) const { return tradesWithSupplier(type) ? otherSupplier : otherCustomer; }
};

// Fills the dialog entries with Day and a fixed remark. returnedBillId keeps its default and is
// set only by the tests that need it.
BillHeaderEntries entries(const QString &serial, qint64 handler, qint64 partner)
{
    BillHeaderEntries e;
    e.serial = serial;
    e.handlerId = handler;
    e.partnerId = partner;
    e.date = Day;
    e.remark = QStringLiteral("备注");
    return e;
}

// Counts live bills (S_O_EXIST=0) whose number equals serial, across all bill types.
qint64 billsWithNumber(Database &db, const QString &serial)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) FROM Orders WHERE S_O_EXIST=0 AND S_O_SERIAL=:s"));
    q.bind(QStringLiteral(":s"), serial).exec();
    q.next();
    return q.value(0).toLongLong();
}

} // namespace

class TestBillHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void kindsShowTheirTexts();
    void checksInTheDialogsOrder_data();
    void checksInTheDialogsOrder();
    void choicesOfferLiveRows();
    void newPurchaseOrSaleStoredWithItsLog_data();
    void newPurchaseOrSaleStoredWithItsLog();
    void newBillIdIsTheRowJustInserted();
    void duplicateNumber_data();
    void duplicateNumber();
    void returnTakesNumberAndPartnerOfReturnedBill_data();
    void returnTakesNumberAndPartnerOfReturnedBill();
    void returnAgainstAGoneBillRefused();
    void editKeepsNumberAndTimeOfDay();
    void editLoadsByKeyNotByNumber();
    void staleEditRefused_data();
    void staleEditRefused();
    void goneHandlerOrPartnerRefused();
    void concurrentSameNumberEndsWithOneBill();
    void secondClientWaitsForTheNumberHeld();
};

void TestBillHeader::initTestCase()
{
    // Set once before all tests, so every save runs with the same current user id.
    globals().currentUserId = QStringLiteral("1");
}

void TestBillHeader::kindsShowTheirTexts()
{
    const struct
    {
        BillKind kind;
        BillType type;
        const char *label, *newCaption, *editCaption;
    } kinds[] = {
        {PurchaseKind, BillType::Purchase, "供货商：", "进货登记", "进货帐单登记修改"},
        {SaleKind, BillType::Sale, "客户：", "销售登记", "销售帐单登记修改"},
        {PurchaseReturnKind, BillType::PurchaseReturn, "供货商：", "进货-退货登记", "进货退货帐单修改"},
        {CustomerReturnKind, BillType::CustomerReturn, "客户：", "销售-退货登记", "销售退货帐单修改"},
    };
    // Each kind must map to its type and back through kindOfType. It must also carry the partner
    // label and the captions for a new and an edited bill.
    for (const auto &k : kinds) {
        const BillKindInfo &info = billKindInfo(k.kind);
        QCOMPARE(info.type, k.type);
        QCOMPARE(kindOfType(k.type), k.kind);
        QCOMPARE(info.partnerLabel, QString::fromUtf8(k.label));
        QCOMPARE(info.newCaption, QString::fromUtf8(k.newCaption));
        QCOMPARE(info.editCaption, QString::fromUtf8(k.editCaption));
    }
    QCOMPARE(billHeaderSavedLog(), QStringLiteral("更新帐单信息操作"));
    QCOMPARE(billTimeOfDay(), QTime(23, 33, 7, 700));
}

void TestBillHeader::checksInTheDialogsOrder_data()
{
    // type holds BillType values, as the row names show: 1 purchase, 2 purchase return, 3 sale, 4
    // customer return.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<qint64>("returned");
    QTest::addColumn<qint64>("partner");
    QTest::addColumn<QString>("problem");
    const QString number = QStringLiteral("请输入具体的单号");
    const QString partner = QStringLiteral("请选择交易对象");
    // The number is checked before the partner: when both are missing, the number message wins.
    QTest::newRow("purchase, nothing") << 1 << true << QString() << qint64(0) << qint64(0) << number;
    QTest::newRow("purchase, blanks for a number") << 1 << true << QStringLiteral("  ") << qint64(0) << qint64(3) << number;
    QTest::newRow("purchase, no partner") << 1 << true << QStringLiteral("P-1") << qint64(0) << qint64(0) << partner;
    QTest::newRow("sale, complete") << 3 << true << QStringLiteral("S-1") << qint64(0) << qint64(3) << QString();
    // An edited bill's number is locked, so an empty number is not a problem there.
    QTest::newRow("edited sale, number locked") << 3 << false << QString() << qint64(0) << qint64(3) << QString();
    QTest::newRow("edited purchase, no partner") << 1 << false << QStringLiteral("P-1") << qint64(0) << qint64(0) << partner;
    QTest::newRow("new return, no bill chosen") << 2 << true << QString() << qint64(0) << qint64(3) << number;
    // A new return takes its number and partner from the chosen bill, so once a bill is chosen
    // neither entry is needed.
    QTest::newRow("new return, bill chosen") << 4 << true << QString() << qint64(7) << qint64(0) << QString();
    QTest::newRow("edited return, no partner") << 4 << false << QStringLiteral("S-1") << qint64(7) << qint64(0) << number;
    QTest::newRow("edited return, partner") << 2 << false << QString() << qint64(0) << qint64(3) << QString();
}

void TestBillHeader::checksInTheDialogsOrder()
{
    QFETCH(int, type);
    QFETCH(bool, isNew);
    QFETCH(QString, serial);
    QFETCH(qint64, returned);
    QFETCH(qint64, partner);
    QFETCH(QString, problem);
    BillHeaderEntries e = entries(serial, 1, partner);
    e.returnedBillId = returned;
    // An empty expected problem means billHeaderProblem accepts the entries.
    QCOMPARE(billHeaderProblem(BillType(type), isNew, e), problem);
}

void TestBillHeader::choicesOfferLiveRows()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const People p(db);
    // A deleted employee and a deleted supplier are added next to the live ones and must not be
    // offered.
    addEmployee(db, QStringLiteral("王五"), 1);
    addSupplier(db, QStringLiteral("己厂"), 1);
    const qint64 sameName = addCustomer(db, QStringLiteral("甲公司"));

    const QList<NamedKey> handlers = handlerChoices(db);
    QCOMPARE(handlers.size(), 2);
    QCOMPARE(handlers[1].name, QStringLiteral("李四"));
    // A purchase return is offered suppliers: just the two live ones.
    QCOMPARE(partnerChoices(db, BillType::PurchaseReturn).size(), 2);
    // Two customers of one name stay two choices, each with its own key.
    const QList<NamedKey> customers = partnerChoices(db, BillType::Sale);
    QCOMPARE(customers.size(), 3);
    QCOMPARE(indexOfKey(customers, sameName), 2);
    // indexOfKey gives the position of a key in the list, or -1 when the key is absent.
    QCOMPARE(indexOfKey(handlers, p.boss), 1);
    QCOMPARE(indexOfKey(handlers, 999), -1);
}

void TestBillHeader::newPurchaseOrSaleStoredWithItsLog_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("purchase") << 1;
    QTest::newRow("sale") << 3;
}

void TestBillHeader::newPurchaseOrSaleStoredWithItsLog()
{
    QFETCH(int, type);
    const BillType billType = BillType(type);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const People p(db);

    // saved carries the stored number, the handler's name and the full timestamp, which is the
    // entry date joined with billTimeOfDay.
    const SavedBill saved = saveNewBill(db, billType, entries(QStringLiteral("NO-001"), p.boss, p.partnerFor(billType)));
    QVERIFY2(saved.saved(), qPrintable(saved.problem));
    QCOMPARE(saved.serial, QStringLiteral("NO-001"));
    QCOMPARE(saved.handlerName, QStringLiteral("李四"));
    QCOMPARE(saved.date, QDateTime(Day, QTime(23, 33, 7, 700)));
    const TOrder order = saved.order();
    QCOMPARE(order.serial, QStringLiteral("NO-001"));
    QCOMPARE(order.handler, QStringLiteral("李四"));
    // order() turns the saved row into a TOrder whose id is the row key as text.
    QCOMPARE(order.id, QString::number(saved.row.id));

    const std::optional<LoadedBill> stored = loadBill(db, saved.row.id);
    QVERIFY(stored);
    QCOMPARE(stored->type, billType);
    QCOMPARE(stored->serial, QStringLiteral("NO-001"));
    QCOMPARE(stored->date, QDateTime(Day, QTime(23, 33, 7, 700)));
    QCOMPARE(stored->handlerId, p.boss);
    QCOMPARE(stored->partnerId, p.partnerFor(billType));
    QCOMPARE(stored->partnerName, tradesWithSupplier(billType) ? QStringLiteral("丁厂") : QStringLiteral("甲公司"));
    QCOMPARE(stored->remark, QStringLiteral("备注"));
    // Exactly one log row with the saved-header text per save.
    QCOMPARE(logRows(db, QStringLiteral("更新帐单信息操作")), 1);

    // A refused save leaves neither a bill nor a log row.
    const SavedBill refused = saveNewBill(db, billType, entries(QString(), p.boss, p.partnerFor(billType)));
    QCOMPARE(refused.problem, QStringLiteral("请输入具体的单号"));
    // The refused save added neither a second bill nor a log row.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Orders")), 1);
    QCOMPARE(logRows(db, QStringLiteral("更新帐单信息操作")), 1);
}

void TestBillHeader::newBillIdIsTheRowJustInserted()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const People p(db);
    // A row with a higher key than the database would give next: the
    // highest key is not the new bill's.
    Query(db, QStringLiteral("INSERT INTO Orders (S_O_ID, S_O_SERIAL, S_O_TYPE, S_O_EXIST) VALUES (5000, 'HIGH', 3, 0)"))
        .exec();
    const SavedBill saved = saveNewBill(db, BillType::Purchase, entries(QStringLiteral("MINE"), p.clerk, p.supplier));
    QVERIFY(saved.saved());
    // Loading by the returned id finds MINE, not the HIGH row.
    QCOMPARE(loadBill(db, saved.row.id)->serial, QStringLiteral("MINE"));
    // A newly inserted row starts at version 0.
    QCOMPARE(saved.row.version, 0);
}

void TestBillHeader::duplicateNumber_data()
{
    QTest::addColumn<int>("existingType");
    QTest::addColumn<int>("existingDeleted");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("newType");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // Bill numbers share one namespace across all bill types and are compared without regard to
    // letter case. A number used only by a deleted bill is free again, and a longer number that
    // contains another is not a duplicate.
    QTest::newRow("a live purchase's number") << 1 << 0 << QStringLiteral("P-1") << 1 << QStringLiteral("P-1") << true;
    QTest::newRow("a live sale's number, for a purchase") << 3 << 0 << QStringLiteral("P-1") << 1 << QStringLiteral("P-1") << true;
    QTest::newRow("a live return's number, for a sale") << 2 << 0 << QStringLiteral("P-1") << 3 << QStringLiteral("P-1") << true;
    QTest::newRow("letter case aside") << 1 << 0 << QStringLiteral("ab-1") << 3 << QStringLiteral("AB-1") << true;
    QTest::newRow("used by a deleted bill only") << 1 << 1 << QStringLiteral("P-1") << 1 << QStringLiteral("P-1") << false;
    QTest::newRow("a longer number") << 1 << 0 << QStringLiteral("P-1") << 1 << QStringLiteral("P-10") << false;
}

void TestBillHeader::duplicateNumber()
{
    QFETCH(int, existingType);
    QFETCH(int, existingDeleted);
    QFETCH(QString, existing);
    QFETCH(int, newType);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const People p(db);
    addBill(db, BillType(existingType), existing, p.partnerFor(BillType(existingType)), p.clerk,
            QDateTime(Day, QTime(9, 0)), existingDeleted);

    const SavedBill saved = saveNewBill(db, BillType(newType), entries(typed, p.clerk, p.partnerFor(BillType(newType))));
    if (refused) {
        // The refusal message quotes the number as typed, and nothing is stored or logged.
        QCOMPARE(saved.problem, QStringLiteral("帐簿中已经有单号为：") + typed + QStringLiteral(",请重新输入"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Orders")), 1);
        QCOMPARE(logRows(db, billHeaderSavedLog()), 0);
    } else {
        QVERIFY2(saved.saved(), qPrintable(saved.problem));
        QCOMPARE(loadBill(db, saved.row.id)->serial, typed);
    }
}

void TestBillHeader::returnTakesNumberAndPartnerOfReturnedBill_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("purchase return") << 2;
    QTest::newRow("customer return") << 4;
}

void TestBillHeader::returnTakesNumberAndPartnerOfReturnedBill()
{
    QFETCH(int, type);
    const BillType returnType = BillType(type);
    // returnedType gives the type of bill a return is made against: purchase for a purchase
    // return, sale for a customer return.
    const BillType mainType = returnedType(returnType);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const People p(db);
    const QDateTime at(Day, QTime(9, 0));
    const qint64 first = addBill(db, mainType, QStringLiteral("N-1"), p.partnerFor(mainType), p.clerk, at);
    const qint64 returned = addBill(db, mainType, QStringLiteral("N-2"), p.otherPartnerFor(mainType), p.clerk, at);
    // N-3 is deleted (last argument 1) and must not be offered.
    addBill(db, mainType, QStringLiteral("N-3"), p.partnerFor(mainType), p.clerk, at, 1);
    // A bill of the other trade is not returnable here.
    const BillType otherTrade = mainType == BillType::Purchase ? BillType::Sale : BillType::Purchase;
    const qint64 foreign = addBill(db, otherTrade, QStringLiteral("X-1"), p.partnerFor(otherTrade), p.clerk, at);

    // Only live bills of the returned type are offered, in key order, each with its partner's key
    // and name.
    const QList<ReturnableBill> offered = returnableBills(db, returnType);
    QCOMPARE(offered.size(), 2);
    QCOMPARE(offered[0].id, first);
    QCOMPARE(offered[1].serial, QStringLiteral("N-2"));
    QCOMPARE(offered[1].partnerId, p.otherPartnerFor(mainType));
    QCOMPARE(offered[1].partnerName, tradesWithSupplier(mainType) ? QStringLiteral("戊厂") : QStringLiteral("乙公司"));
    // A main type has nothing to return against.
    QVERIFY(returnableBills(db, mainType).isEmpty());

    // The partner entry is not asked: the return takes the returned bill's.
    BillHeaderEntries e = entries(QStringLiteral("ignored"), p.boss, p.partnerFor(mainType));
    e.returnedBillId = returned;
    // Two saves against the same bill both succeed, since a return repeats the returned bill's
    // number and is not checked as a duplicate.
    for (int i = 0; i < 2; ++i) {
        const SavedBill saved = saveNewBill(db, returnType, e);
        QVERIFY2(saved.saved(), qPrintable(saved.problem));
        // The typed number "ignored" is replaced by the returned bill's N-2, and the partner by
        // that bill's partner.
        QCOMPARE(saved.serial, QStringLiteral("N-2"));
        const std::optional<LoadedBill> stored = loadBill(db, saved.row.id);
        QCOMPARE(stored->type, returnType);
        QCOMPARE(stored->serial, QStringLiteral("N-2"));
        QCOMPARE(stored->partnerId, p.otherPartnerFor(mainType));
    }
    // The returned bill and the two returns share N-2.
    QCOMPARE(billsWithNumber(db, QStringLiteral("N-2")), 3);

    e.returnedBillId = foreign;
    // A bill of the other trade is refused with the same message as a deleted one.
    QCOMPARE(saveNewBill(db, returnType, e).problem, QStringLiteral("所选的帐单已被删除，请关闭窗口后重新选择"));
    // Two log rows, one for each successful return.
    QCOMPARE(logRows(db, billHeaderSavedLog()), 2);
}

void TestBillHeader::returnAgainstAGoneBillRefused()
{
    ScratchDatabase scratch;
    Database mine, theirs;
    scratch.open(mine);
    // theirs opens the same scratch database without creating the schema again, acting as a second
    // client.
    scratch.open(theirs, false);
    const People p(mine);
    const qint64 sale = addBill(mine, BillType::Sale, QStringLiteral("S-9"), p.customer, p.clerk, QDateTime(Day, QTime(9, 0)));
    const QList<ReturnableBill> offered = returnableBills(mine, BillType::CustomerReturn);
    QCOMPARE(offered.size(), 1);
    // The sale is deleted by number after it was offered, as another client would do it.
    markDeleted(theirs, BookDeletion{DeletionScope::Number, BillType::Sale, QStringLiteral("S-9"), {}});

    BillHeaderEntries e = entries(QString(), p.clerk, 0);
    e.returnedBillId = sale;
    // The save checks the returned bill again and stores no return.
    QVERIFY(!saveNewBill(mine, BillType::CustomerReturn, e).saved());
    QCOMPARE(scalar(mine, QStringLiteral("SELECT COUNT(*) FROM Orders WHERE S_O_TYPE=4")), 0);
}

void TestBillHeader::editKeepsNumberAndTimeOfDay()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const People p(db);
    const qint64 id = addBill(db, BillType::Purchase, QStringLiteral("P-7"), p.supplier, p.clerk,
                              QDateTime(QDate(2024, 1, 2), QTime(8, 15, 0)));
    const std::optional<LoadedBill> loaded = loadBill(db, id);
    QVERIFY(loaded);
    QCOMPARE(loaded->date, QDateTime(QDate(2024, 1, 2), QTime(8, 15, 0)));
    QCOMPARE(loaded->handlerName, QStringLiteral("张三"));

    // The entries ask for another number, handler, supplier, date and remark.
    BillHeaderEntries e = entries(QStringLiteral("OTHER"), p.boss, p.otherSupplier);
    e.date = QDate(2024, 2, 29);
    e.remark = QStringLiteral("改过");
    const SavedBill saved = saveEditedBill(db, *loaded, e);
    QVERIFY2(saved.saved(), qPrintable(saved.problem));
    QCOMPARE(saved.row.id, id);
    // The number stays P-7: an edit keeps the bill's number.
    QCOMPARE(saved.serial, QStringLiteral("P-7"));

    const std::optional<LoadedBill> stored = loadBill(db, id);
    QCOMPARE(stored->serial, QStringLiteral("P-7"));
    QCOMPARE(stored->type, BillType::Purchase);
    // The edit takes the new date, and the time of day from billTimeOfDay replaces 08:15.
    QCOMPARE(stored->date, QDateTime(QDate(2024, 2, 29), QTime(23, 33, 7, 700)));
    QCOMPARE(stored->handlerId, p.boss);
    QCOMPARE(stored->partnerName, QStringLiteral("戊厂"));
    QCOMPARE(stored->remark, QStringLiteral("改过"));
    // The stored version matches the one saveEditedBill returned.
    QCOMPARE(stored->row.version, saved.row.version);
    QCOMPARE(logRows(db, billHeaderSavedLog()), 1);

    // The editor goes on from the row it saved.
    LoadedBill again = *loaded;
    again.row = saved.row;
    QVERIFY(saveEditedBill(db, again, e).saved());
}

void TestBillHeader::editLoadsByKeyNotByNumber()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const People p(db);
    const QDateTime at(Day, QTime(9, 0));
    const qint64 sale = addBill(db, BillType::Sale, QStringLiteral("S-1"), p.customer, p.clerk, at);
    // A sale and two returns share S-1, so only the key tells them apart.
    const qint64 firstReturn = addBill(db, BillType::CustomerReturn, QStringLiteral("S-1"), p.customer, p.clerk, at);
    const qint64 secondReturn = addBill(db, BillType::CustomerReturn, QStringLiteral("S-1"), p.customer, p.boss, at);
    const qint64 gone = addBill(db, BillType::Sale, QStringLiteral("S-2"), p.customer, p.clerk, at, 1);
    QCOMPARE(loadBill(db, sale)->type, BillType::Sale);
    QCOMPARE(loadBill(db, firstReturn)->handlerId, p.clerk);
    QCOMPARE(loadBill(db, secondReturn)->handlerId, p.boss);
    // A deleted bill and an unknown key both load as nothing.
    QVERIFY(!loadBill(db, gone));
    QVERIFY(!loadBill(db, 12345));
    // A handler deleted since is loaded but not offered: the dialog keeps its first entry.
    Query(db, QStringLiteral("UPDATE Employees SET E_EXIST=1 WHERE E_ID=:id")).bind(QStringLiteral(":id"), p.boss).exec();
    QCOMPARE(loadBill(db, secondReturn)->handlerName, QStringLiteral("李四"));
    QCOMPARE(indexOfKey(handlerChoices(db), p.boss), -1);
}

void TestBillHeader::staleEditRefused_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("changed by another client") << false;
    QTest::newRow("deleted by another client") << true;
}

// mine loads the bill first, then theirs edits or deletes it. mine's save from its loaded copy
// must throw StaleRowError and leave handler and partner as they were.
void TestBillHeader::staleEditRefused()
{
    QFETCH(bool, deleted);
    ScratchDatabase scratch;
    Database mine, theirs;
    scratch.open(mine);
    scratch.open(theirs, false);
    const People p(mine);
    const qint64 id = addBill(mine, BillType::Sale, QStringLiteral("S-5"), p.customer, p.clerk, QDateTime(Day, QTime(9, 0)));
    const std::optional<LoadedBill> shown = loadBill(mine, id);
    if (deleted) {
        QCOMPARE(markDeleted(theirs, BookDeletion{DeletionScope::Number, BillType::Sale, QStringLiteral("S-5"), {}}).bills, 1);
    } else {
        BillHeaderEntries their = entries(QString(), p.clerk, p.customer);
        their.remark = QStringLiteral("他们的");
        QVERIFY(saveEditedBill(theirs, *loadBill(theirs, id), their).saved());
    }
    QVERIFY_THROWS_EXCEPTION(StaleRowError, saveEditedBill(mine, *shown, entries(QString(), p.boss, p.otherCustomer)));
    Query q(mine, QStringLiteral("SELECT S_O_E_ID, S_O_C_ID FROM Orders WHERE S_O_ID=:id"));
    q.bind(QStringLiteral(":id"), id).exec();
    q.next();
    QCOMPARE(q.integer(QStringLiteral("S_O_E_ID")), p.clerk);
    QCOMPARE(q.integer(QStringLiteral("S_O_C_ID")), p.customer);
    // Only their edit writes a header log row; the deletion writes none.
    QCOMPARE(logRows(mine, billHeaderSavedLog()), deleted ? 0 : 1);
}

void TestBillHeader::goneHandlerOrPartnerRefused()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const People p(db);
    const qint64 goneClerk = addEmployee(db, QStringLiteral("走了"), 1);
    const qint64 goneSupplier = addSupplier(db, QStringLiteral("倒闭厂"), 1);
    // A deleted handler and a deleted supplier are each refused with a message of their own.
    QCOMPARE(saveNewBill(db, BillType::Purchase, entries(QStringLiteral("P-1"), goneClerk, p.supplier)).problem,
             QStringLiteral("所选的员工已被删除，请关闭窗口后重新选择"));
    QCOMPARE(saveNewBill(db, BillType::Purchase, entries(QStringLiteral("P-1"), p.clerk, goneSupplier)).problem,
             QStringLiteral("所选的交易对象已被删除，请关闭窗口后重新选择"));
    // A customer's key is no supplier.
    QVERIFY(!saveNewBill(db, BillType::Purchase, entries(QStringLiteral("P-1"), p.clerk, p.otherCustomer + 100)).saved());
    // None of the refused saves stored a bill or a log row.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Orders")), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Logs")), 0);
}

// Two clients save the same new number at the same moment, again and again;
// every time one of them stores the bill and the other hears of the duplicate.
void TestBillHeader::concurrentSameNumberEndsWithOneBill()
{
    ScratchDatabase scratch;
    Database setup;
    scratch.open(setup);
    const People p(setup);

    constexpr int Rounds = 12;
    // The barrier holds both clients until each reaches the same round, so their saves start
    // together.
    std::barrier start(2);
    QMutex lock;
    QStringList errors;
    QList<int> savedPerRound(Rounds, 0);
    QList<int> refusedPerRound(Rounds, 0);
    // Each client opens its own connection on its own thread and tallies its outcomes per round
    // under the mutex. Any other problem text goes to errors.
    auto client = [&](BillType type) {
        try {
            Database db;
            db.open(scratch.params());
            for (int round = 0; round < Rounds; ++round) {
                const QString serial = QStringLiteral("C-%1").arg(round);
                start.arrive_and_wait();
                const SavedBill saved = saveNewBill(db, type, entries(serial, p.clerk, p.partnerFor(type)));
                QMutexLocker locked(&lock);
                if (saved.saved())
                    ++savedPerRound[round];
                else if (saved.problem == duplicateNumberMessage(serial))
                    ++refusedPerRound[round];
                else
                    errors << saved.problem;
            }
        } catch (const DbError &e) {
            QMutexLocker locked(&lock);
            errors << e.driverMessage();
            // Dropping out of the barrier keeps the other client from waiting forever for a
            // partner that has left.
            start.arrive_and_drop();
        }
    };
    // A purchase and a sale: the number is one for all kinds of bills.
    QThread *a = QThread::create(client, BillType::Purchase);
    QThread *b = QThread::create(client, BillType::Sale);
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    // Neither side had an unexpected problem or a driver error.
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    for (int round = 0; round < Rounds; ++round) {
        // In each round exactly one save was stored and the other was refused as a duplicate,
        // leaving one live bill per number.
        QCOMPARE(savedPerRound[round], 1);
        QCOMPARE(refusedPerRound[round], 1);
        QCOMPARE(billsWithNumber(setup, QStringLiteral("C-%1").arg(round)), 1);
    }
    // One log row per stored bill.
    QCOMPARE(logRows(setup, billHeaderSavedLog()), Rounds);
}

// The same, step by step: while one client holds a number in its open
// transaction, another saving that number waits, and then finds it taken.
void TestBillHeader::secondClientWaitsForTheNumberHeld()
{
    // Runs under PostgreSQL only; the skip message gives the reason.
    if (testEngine() != Engine::PostgreSQL)
        QSKIP("SQLite admits one writing transaction at a time; the race above covers it");
    ScratchDatabase scratch;
    Database first, watcher;
    scratch.open(first);
    scratch.open(watcher, false);
    const People p(first);

    Transaction held(first);
    // first takes the number lock for lower-case w-1 and adds the bill inside its open
    // transaction.
    lockBillNumber(first, QStringLiteral("w-1"));
    addBill(first, BillType::Purchase, QStringLiteral("w-1"), p.supplier, p.clerk, QDateTime(Day, QTime(9, 0)));

    SavedBill second;
    QString error;
    QThread *other = QThread::create([&] {
        try {
            Database db;
            db.open(scratch.params());
            // The second client saves upper-case W-1. The test requires it to wait, so the lock
            // treats the two spellings as one number.
            second = saveNewBill(db, BillType::Sale, entries(QStringLiteral("W-1"), p.clerk, p.customer));
        } catch (const DbError &e) {
            error = e.driverMessage();
        }
    });
    other->start();
    // Counts the advisory locks in this database that some session is still waiting for, read
    // through a third connection.
    const auto waiting = [&] {
        return scalar(watcher, QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype='advisory' AND NOT granted "
                                              "AND database=(SELECT oid FROM pg_database WHERE datname=current_database())"));
    };
    // The commit happens only once the second client is seen waiting, so it is known to have
    // blocked.
    QTRY_COMPARE_WITH_TIMEOUT(waiting(), 1, 60000);
    held.commit();
    other->wait();
    delete other;
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // After the commit, the second client sees the stored bill and is refused.
    QCOMPARE(second.problem, QStringLiteral("帐簿中已经有单号为：W-1,请重新输入"));
    // Only first's bill is stored.
    QCOMPARE(billsWithNumber(watcher, QStringLiteral("W-1")), 1);
}

QTEST_GUILESS_MAIN(TestBillHeader)
#include "tst_bill_header.moc"
