/*
 * Tests of messages, the unread alert, the address book and memos, each run on a People fixture of
 * four employees in a scratch database. A message to several recipients becomes one row per
 * recipient. The sender's Sent box and each recipient's Received box read those same rows, so a
 * read mark or a delete shows on both sides. Address and memo saves insert when given no loaded
 * row and overwrite when given one, and a loaded copy can be saved over only once. Loads and
 * deletes are limited to the owner.
 */
#include "ScratchDatabase.h"
#include "admin/AddressBook.h"
#include "admin/Memos.h"
#include "admin/Messages.h"
#include "data/Query.h"
#include "shell/Alerts.h"

#include <QTest>

using namespace Admin;

namespace {

// Adds an employee with a fixed sex and returns its E_ID.
qint64 addEmployee(Database &db, const QString &name)
{
    return Query(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_SEX) VALUES (:n, '男')"))
        .bind(QStringLiteral(":n"), name)
        .execInsert(QStringLiteral("E_ID"));
}

// A fixed day is used as the send date and for the alert, so results do not depend on the clock.
const QDate Today(2003, 11, 17);

struct People
{
    ScratchDatabase scratch;
    Database db;
    qint64 me = 0, a = 0, b = 0, c = 0;

    // Keys follow this order, so me has the lowest key and comes first in recipients().
    People()
    {
        scratch.open(db);
        me = addEmployee(db, QStringLiteral("我"));
        a = addEmployee(db, QStringLiteral("甲"));
        b = addEmployee(db, QStringLiteral("乙"));
        c = addEmployee(db, QStringLiteral("丙"));
    }
};

QStringList people(const QList<MessageRow> &rows)
{
    QStringList list;
    for (const MessageRow &row : rows)
        list << row.person;
    return list;
}

} // namespace

class TestPersonalAssistant : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendRefusesWithoutTitleOrRecipient();
    void oneMessageToThreeUsersGivesThreeRows();
    void messageToOneselfIsInBothBoxes();
    void unreadCountFollowsTheReadMarks();
    void deleteRemovesForBothSides();
    void partnerWithoutRowIsNotListed();
    void addressSaveOverwriteDelete();
    void memoSaveOverwriteDelete();
};

void TestPersonalAssistant::sendRefusesWithoutTitleOrRecipient()
{
    People p;
    // A refused send writes nothing: the Sent box stays empty afterwards.
    QCOMPARE(sendMessage(p.db, p.me, {p.a}, QString(), QStringLiteral("x"), Today), SendOutcome::NoTitle);
    QCOMPARE(sendMessage(p.db, p.me, {}, QStringLiteral("t"), QStringLiteral("x"), Today), SendOutcome::NoRecipient);
    QVERIFY(listMessages(p.db, p.me, MessageBox::Sent).isEmpty());
    // All four employees, the sender included, are offered as recipients.
    QCOMPARE(recipients(p.db).size(), 4);
    QCOMPARE(recipients(p.db).first().id, p.me);
}

void TestPersonalAssistant::oneMessageToThreeUsersGivesThreeRows()
{
    People p;
    // Three recipients yield three Sent rows in recipient order, each unread and dated Today.
    QCOMPARE(sendMessage(p.db, p.me, {p.a, p.b, p.c}, QStringLiteral("开会"), QStringLiteral("三点"), Today),
             SendOutcome::Sent);
    const QList<MessageRow> sent = listMessages(p.db, p.me, MessageBox::Sent);
    QCOMPARE(people(sent), QStringList({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    for (const MessageRow &row : sent) {
        QCOMPARE(row.title, QStringLiteral("开会"));
        QCOMPARE(row.content, QStringLiteral("三点"));
        QCOMPARE(row.sent, Today);
        QVERIFY(!row.read);
    }
    const QList<MessageRow> received = listMessages(p.db, p.b, MessageBox::Received);
    QCOMPARE(people(received), QStringList{QStringLiteral("我")});
    // The sender's Received box stays empty, since the sender is not among the recipients.
    QVERIFY(listMessages(p.db, p.me, MessageBox::Received).isEmpty());
}

void TestPersonalAssistant::messageToOneselfIsInBothBoxes()
{
    People p;
    sendMessage(p.db, p.me, {p.me}, QStringLiteral("备忘"), QString(), Today);
    const QList<MessageRow> received = listMessages(p.db, p.me, MessageBox::Received);
    QCOMPARE(received.size(), 1);
    QCOMPARE(listMessages(p.db, p.me, MessageBox::Sent).size(), 1);
    // A message to oneself is one row in both boxes, so marking it read shows in the Sent box too.
    QVERIFY(markRead(p.db, p.me, received[0].id));
    QVERIFY(listMessages(p.db, p.me, MessageBox::Received)[0].read);
    QVERIFY(listMessages(p.db, p.me, MessageBox::Sent)[0].read);
}

void TestPersonalAssistant::unreadCountFollowsTheReadMarks()
{
    People p;
    sendMessage(p.db, p.a, {p.me}, QStringLiteral("1"), QString(), Today);
    sendMessage(p.db, p.b, {p.me}, QStringLiteral("2"), QString(), Today);
    sendMessage(p.db, p.c, {p.me, p.a}, QStringLiteral("3"), QString(), Today);
    const QString me = QString::number(p.me);
    QCOMPARE(unreadCount(p.db, p.me), 3);
    // The alert takes the employee key as text and carries the unread count; with nothing unread
    // it is an empty string.
    QCOMPARE(alertText(p.db, me, Today), QStringLiteral("\r\r你有3条新消息"));
    const QList<MessageRow> received = listMessages(p.db, p.me, MessageBox::Received);
    // Only the recipient marks a message read.
    QVERIFY(!markRead(p.db, p.a, received[0].id));
    // a's attempt left the count at 3, while me's own mark lowers it to 2.
    QVERIFY(markRead(p.db, p.me, received[0].id));
    QCOMPARE(alertText(p.db, me, Today), QStringLiteral("\r\r你有2条新消息"));
    markRead(p.db, p.me, received[1].id);
    markRead(p.db, p.me, received[2].id);
    QCOMPARE(unreadCount(p.db, p.me), 0);
    QCOMPARE(alertText(p.db, me, Today), QString());
    // a still has an unread copy of the third message, because each recipient has a row of their
    // own.
    QCOMPARE(unreadCount(p.db, p.a), 1);
}

void TestPersonalAssistant::deleteRemovesForBothSides()
{
    People p;
    sendMessage(p.db, p.me, {p.a, p.b}, QStringLiteral("t"), QString(), Today);
    const QList<MessageRow> received = listMessages(p.db, p.a, MessageBox::Received);
    // Deleting a's row also removes it from the sender's Sent box, leaving only b; a second delete
    // of the same id returns false.
    QVERIFY(deleteMessage(p.db, received[0].id));
    QVERIFY(!deleteMessage(p.db, received[0].id));
    QCOMPARE(people(listMessages(p.db, p.me, MessageBox::Sent)), QStringList{QStringLiteral("乙")});
}

void TestPersonalAssistant::partnerWithoutRowIsNotListed()
{
    People p;
    // Recipient 999 and sender 998 have no Employees row, and their messages are left out of the
    // lists.
    sendMessage(p.db, p.me, {p.a, 999}, QStringLiteral("t"), QString(), Today);
    sendMessage(p.db, 998, {p.me}, QStringLiteral("t"), QString(), Today);
    QCOMPARE(people(listMessages(p.db, p.me, MessageBox::Sent)), QStringList{QStringLiteral("甲")});
    QVERIFY(listMessages(p.db, p.me, MessageBox::Received).isEmpty());
}

void TestPersonalAssistant::addressSaveOverwriteDelete()
{
    People p;
    // A save with no loaded row inserts and returns a LoadedRow whose id is used below.
    const LoadedRow first = saveAddress(p.db, p.me, std::nullopt,
                                        {QStringLiteral("王"), QStringLiteral("1"), QStringLiteral("2"),
                                         QStringLiteral("w@x"), QStringLiteral("老同学")});
    saveAddress(p.db, p.me, std::nullopt, {QStringLiteral("李"), {}, {}, {}, {}});
    saveAddress(p.db, p.a, std::nullopt, {QStringLiteral("别人的"), {}, {}, {}, {}});
    QCOMPARE(listAddresses(p.db, p.me).size(), 2);

    const auto loaded = loadAddress(p.db, p.me, first.id);
    QVERIFY(loaded);
    QCOMPARE(loaded->entry.remark, QStringLiteral("老同学"));
    // Loading with a different owner finds nothing, even with the right id.
    QVERIFY(!loadAddress(p.db, p.a, first.id)); // not someone else's
    // Overwriting from the loaded row replaces every field, so fields passed empty are cleared, as
    // the email shows.
    saveAddress(p.db, p.me, loaded->row, {QStringLiteral("王二"), QStringLiteral("9"), {}, {}, {}});
    const QList<ListedAddress> list = listAddresses(p.db, p.me);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].entry.name, QStringLiteral("王二"));
    QCOMPARE(list[0].entry.phone, QStringLiteral("9"));
    QCOMPARE(list[0].entry.email, QString());
    // A second save of the same loaded copy would overwrite unseen.
    QVERIFY_THROWS_EXCEPTION(StaleRowError, saveAddress(p.db, p.me, loaded->row, {QStringLiteral("x"), {}, {}, {}, {}}));

    // Delete works only for the owner, returns true once and false after, and leaves a's entry
    // untouched.
    QVERIFY(deleteAddress(p.db, p.me, first.id));
    QVERIFY(!deleteAddress(p.db, p.me, first.id));
    QCOMPARE(listAddresses(p.db, p.me).size(), 1);
    QCOMPARE(listAddresses(p.db, p.a).size(), 1);
}

void TestPersonalAssistant::memoSaveOverwriteDelete()
{
    People p;
    const QDateTime when(QDate(2003, 11, 17), QTime(9, 30));
    const LoadedRow first = saveMemo(p.db, p.me, std::nullopt, {when, QString()});
    QCOMPARE(listMemos(p.db, p.me).size(), 1);
    QCOMPARE(listMemos(p.db, p.me)[0].memo.remark, QString());
    QCOMPARE(listMemos(p.db, p.me)[0].memo.at, when);

    const auto loaded = loadMemo(p.db, p.me, first.id);
    QVERIFY(loaded);
    // Saving with the loaded row moves the memo's time and sets its remark without adding a row.
    saveMemo(p.db, p.me, loaded->row, {when.addDays(1), QStringLiteral("交报表")});
    QCOMPARE(listMemos(p.db, p.me).size(), 1);
    QCOMPARE(listMemos(p.db, p.me)[0].memo.remark, QStringLiteral("交报表"));
    QCOMPARE(listMemos(p.db, p.me)[0].memo.at, when.addDays(1));
    // No loaded row means a new memo.
    saveMemo(p.db, p.me, std::nullopt, {when, QStringLiteral("另一条")});
    QCOMPARE(listMemos(p.db, p.me).size(), 2);

    QVERIFY(deleteMemo(p.db, p.me, first.id));
    QVERIFY(!deleteMemo(p.db, p.me, first.id));
    // A deleted memo can no longer be loaded.
    QVERIFY(!loadMemo(p.db, p.me, first.id));
    QCOMPARE(listMemos(p.db, p.me).size(), 1);
}

QTEST_GUILESS_MAIN(TestPersonalAssistant)
#include "tst_personal_assistant.moc"
