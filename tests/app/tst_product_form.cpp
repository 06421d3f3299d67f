/*
 * Drives the catalogue window of sorts, series, products and specification cards through its
 * navigators, cell editors and cards, and checks both the widgets and the rows stored in a scratch
 * database. Fixture owns the database and at most one window at a time. open() throws the previous
 * window away and builds a fresh one that reads the database anew, which several tests use to see
 * what was really stored. Text arrives as input-method commit events, cell editors are found
 * through the view's index widget, and navigator buttons are clicked only after they are checked
 * to be enabled. Post, moving off a row or card, and closing save an edit; Cancel puts back the
 * stored values.
 */
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "data/Query.h"
#include "masterdata/Catalogue.h"
#include "masterdata/CatalogueLevelModel.h"
#include "masterdata/SpecCard.h"
#include "masterdata/TProductForm.h"
#include "shell/TDM.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using Catalogue::Level;
using B = CatalogueNavigator::Button;

namespace {

struct Fixture
{
    RecordingMessages boxes;
    ScratchDatabase scratch;
    TDM dm;
    // A QPointer, because the window deletes itself on close: the pointer then reads null, and the
    // delete here and in open() does nothing.
    QPointer<TProductForm> form;

    Fixture() { scratch.open(dm.POSADOConn); }
    ~Fixture() { delete form; }

    // The window's own connection, so rows added here and the window see the same database.
    Database &db() { return dm.POSADOConn; }

    qint64 add(Level level, qint64 parent, const QString &name)
    {
        // Starts from blankRow for the level under parent and sets only the first value, the name;
        // insert returns the new key.
        Catalogue::Row row = Catalogue::blankRow(level, parent);
        row.values[0] = name;
        return Catalogue::insert(db(), level, row);
    }

    QVariant scalar(const QString &sql, qint64 id = 0)
    {
        Query q(db(), sql);
        // The id is bound only when the statement names :id, so statements such as counts can be
        // run without one.
        if (sql.contains(QStringLiteral(":id")))
            q.bind(QStringLiteral(":id"), id);
        q.exec();
        // An invalid QVariant when no row came back, which then converts to 0, an empty string or
        // null.
        return q.next() ? q.value(0) : QVariant();
    }

    // from is a table name plus any WHERE clause, pasted into the statement.
    qint64 count(const QString &from) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + from).toLongLong(); }

    TProductForm &open()
    {
        // Any earlier window goes first, so each open reads the database afresh.
        delete form;
        form = new TProductForm;
        form->show();
        // A window that never becomes active is only reported, and the checks that follow still
        // run.
        if (!QTest::qWaitForWindowActive(form))
            qWarning("the catalogue window did not become active");
        return *form;
    }
};

// What a Chinese input method hands the focused field.
void type(QWidget *widget, const QString &text)
{
    // The whole string arrives in one commit event, the way an input method ends a composition;
    // the field puts it at its cursor or over its selection.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

QLineEdit *cellEditor(CatalogueGridView *view)
{
    // Null when the current cell has no open editor, or when that editor is not a QLineEdit.
    return qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
}

void press(TProductForm &form, Level level, B button)
{
    QToolButton *b = form.navigator(level)->button(button);
    // A disabled button fails the check, with its tooltip as the message.
    QVERIFY2(b->isEnabled(), qPrintable(b->toolTip()));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Inserts a row on a name level through its navigator and types its name.
void insertNamed(TProductForm &form, Level level, const QString &name)
{
    press(form, level, B::Insert);
    QLineEdit *editor = cellEditor(form.view(level));
    QVERIFY(editor);
    type(editor, name);
}

void clickRow(CatalogueGridView *view, int row)
{
    // Clicks the centre of the row's first cell in viewport coordinates, as a mouse would.
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

QStringList column(CatalogueGridView *view)
{
    QStringList names;
    // Column 0 holds the name on every level.
    for (int r = 0; r < view->model()->rowCount(); ++r)
        names << view->model()->index(r, 0).data().toString();
    return names;
}

QString writePicture(const QTemporaryDir &dir, const char *format, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A filled picture with a white line from the top-left corner to the bottom-right, where each
    // x maps to y = x × height / width; for 64 × 48, x = 32 gives y = 24.
    image.fill(QColor(0xd0, 0x40, 0x30));
    for (int x = 0; x < size.width(); ++x)
        image.setPixelColor(x, x * size.height() / size.width(), Qt::white);
    // The format doubles as the suffix, so the file name tells its type.
    const QString path = dir.filePath(QStringLiteral("picture.") + QString::fromLatin1(format));
    if (!image.save(path, format))
        qFatal("cannot write a %s picture", format);
    return path;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // Empty bytes when the file cannot be read.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 饮料 > 碳酸饮料 > 可乐 > 500ml×12, 330ml×24; 食品 > 饼干 > (no products).
struct Sample
{
    // Keys of the inserted rows, used by the tests to query the database directly.
    qint64 drinks, soda, cola, bottle, can, food, biscuits;

    explicit Sample(Fixture &f)
    {
        drinks = f.add(Level::Sort, 0, QStringLiteral("饮料"));
        soda = f.add(Level::Series, drinks, QStringLiteral("碳酸饮料"));
        cola = f.add(Level::Product, soda, QStringLiteral("可乐"));
        bottle = f.add(Level::Spec, cola, QStringLiteral("500ml×12"));
        can = f.add(Level::Spec, cola, QStringLiteral("330ml×24"));
        food = f.add(Level::Sort, 0, QStringLiteral("食品"));
        biscuits = f.add(Level::Series, food, QStringLiteral("饼干"));
    }
};

} // namespace

class TestProductForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyCatalogueShowsAnEmptyFirstLevel();
    void buildsTheCatalogueThroughTheNavigators();
    void picturesLoadAndComeBack_data();
    void picturesLoadAndComeBack();
    void selectingAMasterShowsItsRows();
    void editingAndCancelling();
    void overlongNameShowsTheDriversMessageAndStaysInEditing();
    void entriesStopAtTheColumnWidth();
    void overlongSpecificationStaysInEditing();
    void deletionAsksOnlyWhenSomethingDependsOnTheRow();
    void closingSavesTheRowInEditing();
    void otherClientsChangesShowWhenOpenedAgain();
};

void TestProductForm::emptyCatalogueShowsAnEmptyFirstLevel()
{
    Fixture f;
    TProductForm &form = f.open();
    // Set so the window deletes itself on close.
    QCOMPARE(form.windowTitle(), QStringLiteral("产品信息"));
    QCOMPARE(form.objectName(), QStringLiteral("ProductForm"));
    QVERIFY(form.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(form.ProdutSortView->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("产品类名"));
    QCOMPARE(form.ProductSerView->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("产品系列"));
    QCOMPARE(form.ProductView->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("产品名称"));
    QCOMPARE(form.ProdutSortView->model()->rowCount(), 0);
    QCOMPARE(form.ProductSerView->model()->rowCount(), 0);
    // With no sort there is no product, so there are no specification cards.
    QVERIFY(form.cards().isEmpty());
    // Only the first level can insert, since the lower levels have no parent row.
    QVERIFY(form.SortNavigator->button(B::Insert)->isEnabled());
    QVERIFY(!form.SortNavigator->button(B::Delete)->isEnabled());
    QVERIFY(!form.SeriesNavigator->button(B::Insert)->isEnabled());
    QVERIFY(!form.SpecNavigator->button(B::Insert)->isEnabled());
    QVERIFY(f.boxes.shown.isEmpty());
}

void TestProductForm::buildsTheCatalogueThroughTheNavigators()
{
    Fixture f;
    QTemporaryDir dir;
    const QString picture = writePicture(dir, "png", QSize(64, 48));
    TProductForm &form = f.open();
    form.choosePictureFile = [&](QWidget *) { return picture; };

    insertNamed(form, Level::Sort, QStringLiteral("饮料"));
    // Post stores the row at once.
    press(form, Level::Sort, B::Post);
    QCOMPARE(f.count(QStringLiteral("ProductSort WHERE PST_NAME='饮料'")), 1);
    const qint64 sort = f.scalar(QStringLiteral("SELECT PST_ID FROM ProductSort")).toLongLong();

    insertNamed(form, Level::Series, QStringLiteral("碳酸饮料"));
    // Return writes the text into the row, but the series is not yet posted, as the state check
    // shows.
    QTest::keyClick(cellEditor(form.ProductSerView), Qt::Key_Return);
    // The delegate commits a Return after the key event is done.
    QApplication::processEvents();
    QCOMPARE(form.tables().ProSer.state(), CatalogueTable::State::Insert);
    // Inserting a product leaves the series, which is saved then.
    insertNamed(form, Level::Product, QStringLiteral("可乐"));
    // The series was stored under the sort's key.
    QCOMPARE(f.scalar(QStringLiteral("SELECT PST_ID FROM ProductSeries WHERE PSE_NAME='碳酸饮料'")).toLongLong(), sort);
    // Inserting a specification saves the product the same way.
    press(form, Level::Spec, B::Insert);
    const qint64 series = f.scalar(QStringLiteral("SELECT PSE_ID FROM ProductSeries")).toLongLong();
    QCOMPARE(f.scalar(QStringLiteral("SELECT PSE_ID FROM Products WHERE P_NAME='可乐'")).toLongLong(), series);

    QCOMPARE(form.cards().size(), 1);
    SpecCard *card = form.cards().first();
    // A new card opens with the cursor in its specification field.
    QVERIFY(card->SpecEdit->hasFocus());
    type(card->SpecEdit, QStringLiteral("500ml×12"));
    card->MakerEdit->setFocus();
    type(card->MakerEdit, QStringLiteral("天津恒源饮品有限公司"));
    type(card->RemarkEdit, QStringLiteral("常温保存，避免阳光直射"));
    card->IndicateEdit->setFocus();
    // selectAll lets 24 replace the spin box's current value.
    card->IndicateEdit->selectAll();
    QTest::keyClicks(card->IndicateEdit, QStringLiteral("24"));
    // A whole number only: the field takes no other key.
    QTest::keyClicks(card->IndicateEdit, QStringLiteral(".,x-"));
    QCOMPARE(card->IndicateEdit->value(), 24);
    // choosePictureFile was swapped for the lambda above, so no file dialog opens.
    QTest::mouseClick(card->LoadPictureButton, Qt::LeftButton);
    QVERIFY(card->showsPicture());
    // The label gives position / count and, while inserting, the state word; Post drops the word.
    QCOMPARE(form.SpecNavigator->stateLabel()->text(), QStringLiteral("1 / 1  新增"));
    press(form, Level::Spec, B::Post);
    QCOMPARE(form.SpecNavigator->stateLabel()->text(), QStringLiteral("1 / 1"));

    const qint64 product = f.scalar(QStringLiteral("SELECT P_ID FROM Products")).toLongLong();
    Query q(f.db(), QStringLiteral("SELECT * FROM ProductSpec"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(QStringLiteral("P_ID")), product);
    QCOMPARE(q.text(QStringLiteral("PSC_SPEC")), QStringLiteral("500ml×12"));
    QCOMPARE(q.text(QStringLiteral("PSC_MADE")), QStringLiteral("天津恒源饮品有限公司"));
    QCOMPARE(q.text(QStringLiteral("PSC_REMARK")), QStringLiteral("常温保存，避免阳光直射"));
    QCOMPARE(q.integer(QStringLiteral("PSC_INDICATE")), 24);
    // The photo column holds the file's bytes unchanged.
    QCOMPARE(q.bytes(QStringLiteral("PSC_PHOTO")), fileBytes(picture));
    QVERIFY(!q.next());

    // The title shows the path of sort, series and product, separated by backslashes.
    QCOMPARE(form.SpecTitle->text(), QStringLiteral("产品规格：饮料 \\ 碳酸饮料 \\ 可乐"));
    const QList<Catalogue::ProductChoice> choices = Catalogue::productChoices(f.db());
    QCOMPARE(choices.size(), 1);
    // productChoices joins all four levels, from the sort down to the specification.
    QCOMPARE(choices[0].text(), QStringLiteral("饮料\\碳酸饮料\\可乐\\500ml×12"));
    QVERIFY(f.boxes.shown.isEmpty());
}

void TestProductForm::picturesLoadAndComeBack_data()
{
    QTest::addColumn<QByteArray>("format");
    // The jpeg row passes jpg as both the format and the suffix.
    QTest::newRow("png") << QByteArray("png");
    QTest::newRow("jpeg") << QByteArray("jpg");
    QTest::newRow("bmp") << QByteArray("bmp");
}

void TestProductForm::picturesLoadAndComeBack()
{
    QFETCH(QByteArray, format);
    Fixture f;
    const Sample s(f);
    QTemporaryDir dir;
    // A known size of 200 × 150 for the tooltip check later.
    const QString picture = writePicture(dir, format.constData(), QSize(200, 150));
    TProductForm *form = &f.open();
    form->choosePictureFile = [&](QWidget *) { return picture; };

    // Loading into the second card makes it current; leaving it saves it.
    QTest::mouseClick(form->cards()[1]->LoadPictureButton, Qt::LeftButton);
    // current counts from 0, so 1 is the second card.
    QCOMPARE(form->tables().ProSpc.current(), 1);
    press(*form, Level::Spec, B::First);
    QCOMPARE(f.scalar(QStringLiteral("SELECT PSC_PHOTO FROM ProductSpec WHERE PSC_ID=:id"), s.can).toByteArray(),
             fileBytes(picture));

    // Opened again, the stored bytes show as the picture.
    form = &f.open();
    SpecCard *card = form->cards()[1];
    QVERIFY(card->showsPicture());
    // The tooltip gives the width × height of the stored picture.
    QCOMPARE(card->Picture->toolTip(), QStringLiteral("200 × 150"));
    QVERIFY(!form->cards()[0]->showsPicture());
    // A card with no picture shows placeholder text instead.
    QCOMPARE(form->cards()[0]->Picture->text(), QStringLiteral("无图片"));

    // Replaced by a picture of another size, then cleared.
    const QString other = writePicture(dir, "png", QSize(30, 60));
    form->choosePictureFile = [&](QWidget *) { return other; };
    QTest::mouseClick(card->LoadPictureButton, Qt::LeftButton);
    QCOMPARE(card->Picture->toolTip(), QStringLiteral("30 × 60"));
    // Posting replaces the stored bytes with the new file's.
    press(*form, Level::Spec, B::Post);
    QCOMPARE(f.scalar(QStringLiteral("SELECT PSC_PHOTO FROM ProductSpec WHERE PSC_ID=:id"), s.can).toByteArray(),
             fileBytes(other));
    QTest::mouseClick(card->ClearPictureButton, Qt::LeftButton);
    QVERIFY(!card->showsPicture());
    press(*form, Level::Spec, B::Post);
    // A cleared picture is stored as NULL.
    QVERIFY(f.scalar(QStringLiteral("SELECT PSC_PHOTO FROM ProductSpec WHERE PSC_ID=:id"), s.can).isNull());

    // A file that is no picture is not taken.
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();
    form->choosePictureFile = [&](QWidget *) { return text; };
    QTest::mouseClick(card->LoadPictureButton, Qt::LeftButton);
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("information: 无法识别的图片格式")}));
    // The refused file left the card in Browse, so no edit began.
    QCOMPARE(form->tables().ProSpc.state(), CatalogueTable::State::Browse);
}

void TestProductForm::selectingAMasterShowsItsRows()
{
    Fixture f;
    const Sample s(f);
    TProductForm &form = f.open();
    // The window opens on the first row of each level.
    QCOMPARE(column(form.ProdutSortView), QStringList({QStringLiteral("饮料"), QStringLiteral("食品")}));
    QCOMPARE(column(form.ProductSerView), QStringList({QStringLiteral("碳酸饮料")}));
    QCOMPARE(column(form.ProductView), QStringList({QStringLiteral("可乐")}));
    QCOMPARE(form.cards().size(), 2);
    QCOMPARE(form.cards()[0]->SpecEdit->text(), QStringLiteral("500ml×12"));
    QCOMPARE(form.cards()[1]->SpecEdit->text(), QStringLiteral("330ml×24"));
    // In browse the vertical header marks the current row with ▶.
    QCOMPARE(form.ProdutSortView->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("▶"));

    clickRow(form.ProdutSortView, 1);
    // Clicking row 1 makes 食品 current and refills the levels below it.
    QCOMPARE(form.tables().ProSort.currentKey(), s.food);
    QCOMPARE(column(form.ProductSerView), QStringList({QStringLiteral("饼干")}));
    // A series without products shows none, and no cards.
    QCOMPARE(form.ProductView->model()->rowCount(), 0);
    QVERIFY(form.cards().isEmpty());
    // A product can go under 饼干, but with no product a specification has no parent.
    QVERIFY(form.ProductNavigator->button(B::Insert)->isEnabled());
    QVERIFY(!form.SpecNavigator->button(B::Insert)->isEnabled());
    // The title shows no path while no product is current.
    QCOMPARE(form.SpecTitle->text(), QStringLiteral("产品规格"));

    // From row 1, Prior goes back to 饮料 and its two cards.
    press(form, Level::Sort, B::Prior);
    QCOMPARE(form.ProdutSortView->currentIndex().row(), 0);
    QCOMPARE(form.cards().size(), 2);
    press(form, Level::Spec, B::Last);
    QCOMPARE(form.tables().ProSpc.currentKey(), s.can);
    // On the last card Next is disabled.
    QVERIFY(!form.SpecNavigator->button(B::Next)->isEnabled());
    QCOMPARE(form.SpecNavigator->stateLabel()->text(), QStringLiteral("2 / 2"));
}

void TestProductForm::editingAndCancelling()
{
    Fixture f;
    const Sample s(f);
    TProductForm &form = f.open();

    // A name edited in place and cancelled through the navigator.
    press(form, Level::Sort, B::Edit);
    // Edit opens the in-place editor on the current name.
    QLineEdit *editor = cellEditor(form.ProdutSortView);
    QVERIFY(editor);
    editor->selectAll();
    type(editor, QStringLiteral("酒水"));
    // Cancel drops the typed text and puts the row back in Browse.
    press(form, Level::Sort, B::Cancel);
    QCOMPARE(column(form.ProdutSortView).first(), QStringLiteral("饮料"));
    QCOMPARE(form.tables().ProSort.state(), CatalogueTable::State::Browse);

    // Typed, confirmed in the cell, then cancelled.
    form.ProdutSortView->setFocus();
    // F2 opens the editor from the keyboard.
    QTest::keyClick(form.ProdutSortView, Qt::Key_F2);
    editor = cellEditor(form.ProdutSortView);
    QVERIFY(editor);
    editor->selectAll();
    type(editor, QStringLiteral("酒水"));
    // Return writes the text into the row but not into the database, and the header then marks the
    // row with ✎.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(form.ProdutSortView->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("✎"));
    // Escape on the view cancels the row edit and shows the stored name again.
    QTest::keyClick(form.ProdutSortView, Qt::Key_Escape);
    QCOMPARE(column(form.ProdutSortView).first(), QStringLiteral("饮料"));

    // A card edited and cancelled: every field back as it was.
    SpecCard *card = form.cards()[0];
    card->MakerEdit->setFocus();
    type(card->MakerEdit, QStringLiteral("某厂"));
    // A change in either field puts the card in editing, as shown by the label and the enabled
    // Post.
    card->IndicateEdit->setValue(8);
    QCOMPARE(form.SpecNavigator->stateLabel()->text(), QStringLiteral("1 / 2  编辑中"));
    QVERIFY(form.SpecNavigator->button(B::Post)->isEnabled());
    press(form, Level::Spec, B::Cancel);
    // The stored maker was empty and the indicate 0, since the sample rows were given names only.
    QCOMPARE(card->MakerEdit->text(), QString());
    QCOMPARE(card->IndicateEdit->value(), 0);
    QVERIFY(!form.SpecNavigator->button(B::Post)->isEnabled());

    // A new card cancelled goes away.
    press(form, Level::Spec, B::Insert);
    // Insert adds a third card.
    QCOMPARE(form.cards().size(), 3);
    type(form.cards()[2]->SpecEdit, QStringLiteral("2L×6"));
    press(form, Level::Spec, B::Cancel);
    QCOMPARE(form.cards().size(), 2);
    // Cancel goes back to the card that was current before, 500ml×12.
    QCOMPARE(form.tables().ProSpc.currentKey(), s.bottle);

    // An edit saved by moving to another card.
    card->MakerEdit->setFocus();
    type(card->MakerEdit, QStringLiteral("青岛福润饮品有限公司"));
    // Focusing a field of the second card makes that card current and posts the first.
    form.cards()[1]->SpecEdit->setFocus();
    QCOMPARE(form.tables().ProSpc.currentKey(), s.can);

    // The name edits were both cancelled, the cancelled card never reached the table, and only the
    // maker edit was stored.
    QCOMPARE(f.scalar(QStringLiteral("SELECT PST_NAME FROM ProductSort WHERE PST_ID=:id"), s.drinks).toString(),
             QStringLiteral("饮料"));
    QCOMPARE(f.count(QStringLiteral("ProductSpec")), 2);
    QCOMPARE(f.scalar(QStringLiteral("SELECT PSC_MADE FROM ProductSpec WHERE PSC_ID=:id"), s.bottle).toString(),
             QStringLiteral("青岛福润饮品有限公司"));
    QVERIFY(f.boxes.shown.isEmpty());
}

void TestProductForm::overlongNameShowsTheDriversMessageAndStaysInEditing()
{
    Fixture f;
    const Sample s(f);
    TProductForm &form = f.open();

    // Cell editors that do not stop at the column's width (see
    // entriesStopAtTheColumnWidth): the database refuses the text.
    form.ProdutSortView->setItemDelegate(new QStyledItemDelegate(form.ProdutSortView));
    press(form, Level::Sort, B::Edit);
    QLineEdit *editor = cellEditor(form.ProdutSortView);
    QVERIFY(editor);
    editor->selectAll();
    // 151 characters, one past the limit the message names.
    type(editor, QString(151, QChar(u'长')));
    press(form, Level::Sort, B::Post);
    QCOMPARE(f.boxes.shown.size(), 1);
    // The driver's refusal is shown as an error box with the column title and its limit.
    QCOMPARE(f.boxes.shown[0], QStringLiteral("error: “产品类名”太长，最多只能输入150个字符。"));
    // The refused row stays in Edit with Post enabled, so it can be corrected.
    QCOMPARE(form.tables().ProSort.state(), CatalogueTable::State::Edit);
    QVERIFY(form.SortNavigator->button(B::Post)->isEnabled());
    // The cursor goes back into the refused name.
    QTRY_VERIFY(cellEditor(form.ProdutSortView));
    QCOMPARE(cellEditor(form.ProdutSortView)->text(), QString(151, QChar(u'长')));

    // Leaving the row is refused the same way; the row stays current.
    QTest::keyClick(cellEditor(form.ProdutSortView), Qt::Key_Return);
    clickRow(form.ProdutSortView, 1);
    // This gives a second error box; the selection snaps back to row 0, and the lower levels keep
    // 饮料's series.
    QCOMPARE(f.boxes.shown.size(), 2);
    QCOMPARE(form.tables().ProSort.current(), 0);
    QTRY_COMPARE(form.ProdutSortView->currentIndex().row(), 0);
    QCOMPARE(column(form.ProductSerView), QStringList({QStringLiteral("碳酸饮料")}));
    // Nothing reached the database.
    QCOMPARE(f.scalar(QStringLiteral("SELECT PST_NAME FROM ProductSort WHERE PST_ID=:id"), s.drinks).toString(),
             QStringLiteral("饮料"));

    // Corrected, it is saved.
    QTRY_VERIFY(cellEditor(form.ProdutSortView));
    editor = cellEditor(form.ProdutSortView);
    editor->selectAll();
    type(editor, QStringLiteral("酒水饮料"));
    press(form, Level::Sort, B::Post);
    // No further box came.
    QCOMPARE(f.boxes.shown.size(), 2);
    QCOMPARE(form.tables().ProSort.state(), CatalogueTable::State::Browse);
    QCOMPARE(f.scalar(QStringLiteral("SELECT PST_NAME FROM ProductSort WHERE PST_ID=:id"), s.drinks).toString(),
             QStringLiteral("酒水饮料"));
}

void TestProductForm::entriesStopAtTheColumnWidth()
{
    Fixture f;
    const Sample s(f);
    TProductForm &form = f.open();

    press(form, Level::Series, B::Edit);
    QLineEdit *editor = cellEditor(form.ProductSerView);
    QVERIFY(editor);
    editor->selectAll();
    type(editor, QString(151, QChar(u'长')));
    // The standard cell editor keeps only 150 of the 151, so the database takes the name without a
    // message.
    QCOMPARE(editor->text(), QString(150, QChar(u'长')));
    press(form, Level::Series, B::Post);
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(f.scalar(QStringLiteral("SELECT PSE_NAME FROM ProductSeries WHERE PSE_ID=:id"), s.soda).toString(),
             QString(150, QChar(u'长')));

    SpecCard *card = form.cards()[0];
    card->SpecEdit->selectAll();
    type(card->SpecEdit, QString(51, QChar(u'规')));
    // The card fields stop at 50 for the specification and 150 for the maker.
    QCOMPARE(card->SpecEdit->text(), QString(50, QChar(u'规')));
    card->MakerEdit->selectAll();
    type(card->MakerEdit, QString(151, QChar(u'厂')));
    QCOMPARE(card->MakerEdit->text(), QString(150, QChar(u'厂')));
    press(form, Level::Spec, B::Post);
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(f.scalar(QStringLiteral("SELECT PSC_SPEC FROM ProductSpec WHERE PSC_ID=:id"), s.bottle).toString(),
             QString(50, QChar(u'规')));
    QCOMPARE(f.scalar(QStringLiteral("SELECT PSC_MADE FROM ProductSpec WHERE PSC_ID=:id"), s.bottle).toString(),
             QString(150, QChar(u'厂')));
}

void TestProductForm::overlongSpecificationStaysInEditing()
{
    Fixture f;
    const Sample s(f);
    TProductForm &form = f.open();

    press(form, Level::Spec, B::Insert);
    SpecCard *card = form.cards()[2];
    card->SpecEdit->setMaxLength(32767); // past the column's width

    // 51 characters, one over the limit of 50.
    type(card->SpecEdit, QString(51, QChar(u'规')));
    // Moving to another card tries to save it.
    form.cards()[0]->MakerEdit->setFocus();
    // The save fails with the driver's message.
    QCOMPARE(f.boxes.shown.size(), 1);
    QCOMPARE(f.boxes.shown[0], QStringLiteral("error: “产品规格”太长，最多只能输入50个字符。"));
    // The new card stays current and in Insert, and the focus goes back to it.
    QCOMPARE(form.tables().ProSpc.current(), 2);
    QCOMPARE(form.tables().ProSpc.state(), CatalogueTable::State::Insert);
    QTRY_VERIFY(card->SpecEdit->hasFocus());
    // Still only the two sample specifications.
    QCOMPARE(f.count(QStringLiteral("ProductSpec")), 2);

    // Cancelled, the new card goes and nothing was stored.
    press(form, Level::Spec, B::Cancel);
    QCOMPARE(form.cards().size(), 2);
    QCOMPARE(f.count(QStringLiteral("ProductSpec")), 2);
    // s is not read again in this test; its rows are needed all the same.
    Q_UNUSED(s);
}

void TestProductForm::deletionAsksOnlyWhenSomethingDependsOnTheRow()
{
    Fixture f;
    const Sample s(f);
    // A series under 饮料 with no products.
    const qint64 lone = f.add(Level::Series, s.drinks, QStringLiteral("果汁饮料"));
    // A bill and its line use 500ml×12, so that specification has a dependant.
    const qint64 bill = Query(f.db(), QStringLiteral("INSERT INTO Orders (S_O_SERIAL, S_O_TYPE, S_O_EXIST) "
                                                     "VALUES ('X1', 3, 0)"))
                            .execInsert(QStringLiteral("S_O_ID"));
    const qint64 line = Query(f.db(), QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_PRICE, AL_NUMBER, "
                                                     "AL_AGIO, AL_EXIST) VALUES (:b, :s, 3, 2, 10, 0)"))
                            .bind(QStringLiteral(":b"), bill)
                            .bind(QStringLiteral(":s"), s.bottle)
                            .execInsert(QStringLiteral("AL_ID"));
    TProductForm &form = f.open();

    // A childless row goes at once.
    press(form, Level::Series, B::Last);
    // Last on the series level picks the added series.
    QCOMPARE(form.tables().ProSer.currentKey(), lone);
    press(form, Level::Series, B::Delete);
    QVERIFY(f.boxes.shown.isEmpty());
    // Deleted without a question, which leaves 碳酸饮料 and 饼干.
    QCOMPARE(f.count(QStringLiteral("ProductSeries")), 2);
    QCOMPARE(column(form.ProductSerView), QStringList({QStringLiteral("碳酸饮料")}));

    // The unused specification too.
    press(form, Level::Spec, B::Last);
    // No bill line uses 330ml×24, so it goes without a question.
    press(form, Level::Spec, B::Delete);
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(form.cards().size(), 1);

    // One a bill line uses is asked about: No keeps it.
    f.boxes.answers = {false};
    // The current card is now 500ml×12, which the bill line uses.
    press(form, Level::Spec, B::Delete);
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("question: 你确定要删除")}));
    QCOMPARE(form.cards().size(), 1);
    QCOMPARE(f.count(QStringLiteral("ProductSpec")), 1);

    // A sort with series: Yes deletes the sort alone.
    f.boxes.shown.clear();
    f.boxes.answers = {true};
    // 饮料 has series under it, so the deletion is asked about.
    press(form, Level::Sort, B::Delete);
    QCOMPARE(f.boxes.shown, QStringList({QStringLiteral("question: 你确定要删除")}));
    QCOMPARE(column(form.ProdutSortView), QStringList({QStringLiteral("食品")}));
    QCOMPARE(column(form.ProductSerView), QStringList({QStringLiteral("饼干")}));
    QCOMPARE(f.count(QStringLiteral("ProductSort")), 1);
    // The series still carries the deleted sort's key, and the product, the specification and the
    // bill line are all left as they were.
    QCOMPARE(f.scalar(QStringLiteral("SELECT PST_ID FROM ProductSeries WHERE PSE_ID=:id"), s.soda).toLongLong(),
             s.drinks);
    QCOMPARE(f.count(QStringLiteral("Products")), 1);
    QCOMPARE(f.count(QStringLiteral("ProductSpec")), 1);
    QCOMPARE(f.scalar(QStringLiteral("SELECT PSC_ID FROM AccoutList WHERE AL_ID=:id"), line).toLongLong(), s.bottle);

    // Deleting the last sort leaves an empty first level, also when opened again.
    f.boxes.answers = {true};
    // The last sort, 食品, has a series too, so the question comes again.
    press(form, Level::Sort, B::Delete);
    QCOMPARE(form.ProdutSortView->model()->rowCount(), 0);
    // With no row left, Delete is disabled.
    QVERIFY(!form.SortNavigator->button(B::Delete)->isEnabled());
    TProductForm &again = f.open();
    QCOMPARE(again.ProdutSortView->model()->rowCount(), 0);
    QVERIFY(again.cards().isEmpty());
}

void TestProductForm::closingSavesTheRowInEditing()
{
    Fixture f;
    const Sample s(f);
    TProductForm *form = &f.open();
    SpecCard *card = form->cards()[1];
    card->RemarkEdit->setFocus();
    // Typing into the remark puts the second card in editing.
    type(card->RemarkEdit, QStringLiteral("开启后请冷藏"));
    // Close saves the card and is accepted.
    QVERIFY(form->close());
    QCOMPARE(f.scalar(QStringLiteral("SELECT PSC_REMARK FROM ProductSpec WHERE PSC_ID=:id"), s.can).toString(),
             QStringLiteral("开启后请冷藏"));
    QTRY_VERIFY(f.form.isNull()); // gone with its close

    // A row that cannot be saved keeps the window open.
    form = &f.open();
    form->cards()[0]->SpecEdit->setFocus();
    form->cards()[0]->SpecEdit->setMaxLength(32767); // past the column's width
    // 60 characters, ten more than the 50 the column holds.
    type(form->cards()[0]->SpecEdit, QString(60, QChar(u'x')));
    // The save fails, so the close is refused and the error is shown.
    QVERIFY(!form->close());
    QCOMPARE(f.boxes.shown.size(), 1);
    QVERIFY(form->isVisible());
    // Cancel drops the long text, after which closing succeeds and the stored specification is
    // unchanged.
    press(*form, Level::Spec, B::Cancel);
    QVERIFY(form->close());
    QCOMPARE(f.scalar(QStringLiteral("SELECT PSC_SPEC FROM ProductSpec WHERE PSC_ID=:id"), s.bottle).toString(),
             QStringLiteral("500ml×12"));
}

void TestProductForm::otherClientsChangesShowWhenOpenedAgain()
{
    Fixture f;
    const Sample s(f);
    TProductForm &form = f.open();
    Database other;
    // A second connection with the same parameters plays another client.
    other.open(f.scratch.params());
    Catalogue::Row row = Catalogue::blankRow(Level::Sort, 0);
    row.values[0] = QStringLiteral("日化");
    // A sort is added and an indicate changed through that connection.
    Catalogue::insert(other, Level::Sort, row);
    Query(other, QStringLiteral("UPDATE ProductSpec SET PSC_INDICATE=40 WHERE PSC_ID=:id"))
        .bind(QStringLiteral(":id"), s.bottle)
        .exec();
    // The open window still shows what it read when it opened.
    QCOMPARE(form.ProdutSortView->model()->rowCount(), 2);
    QCOMPARE(form.cards()[0]->IndicateEdit->value(), 0);

    // A window opened afterwards reads the new rows, with the added sort last.
    TProductForm &again = f.open();
    QCOMPARE(column(again.ProdutSortView),
             QStringList({QStringLiteral("饮料"), QStringLiteral("食品"), QStringLiteral("日化")}));
    QCOMPARE(again.cards()[0]->IndicateEdit->value(), 40);
}

QTEST_MAIN(TestProductForm)
#include "tst_product_form.moc"
