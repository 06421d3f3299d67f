/*
 * Tests the grid report path: a StringGrid read through a template's cell callback is laid out as
 * a PreparedReport and written to PDF, printed, previewed and exported to CSV and XLSX. The PDFs
 * are checked from outside with the pdftotext, pdftoppm and pdffonts command-line tools. readPdf
 * turns their word boxes into pages of lines, and these are compared with expectedLine texts and
 * with cell centres worked out from the template geometry through kPointsPerUnit. fillGrid writes
 * texts that name their own row and column, so a misplaced cell shows up by name. Later tests
 * check that pagination gives the same page breaks whatever order it is asked in, from a copy on
 * another thread, or while held at a GatedTable. They also cover pagination running behind the
 * preview and cancelling a background PDF job.
 */
#include "data/GridExport.h"
#include "data/GridReportPrint.h"
#include "data/ReportPreview.h"
#include "data/ReportRenderer.h"
#include "data/JobProgressDialog.h"
#include "data/StringGrid.h"
#include "RecordingMessages.h"
#include "SpreadsheetFiles.h"
#include "TestTables.h"
#include "data/BackgroundJob.h"

#include <QImage>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <thread>

namespace {

// Template units are pixels at 96 per inch and PDF points are 72 per inch, so 100 units come to 75
// points.
constexpr double kPointsPerUnit = 72.0 / 96.0;

// A word's box as pdftotext gives it, in points, measured from the top left of the page.
struct Word
{
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
    double centreX() const { return (xMin + xMax) / 2; }
};

struct Page
{
    double width = 0, height = 0;
    QList<QList<Word>> lines; // top to bottom, each left to right
    // Joins each line's words with one space. Tests compare rows this way, which works because
    // fillGrid's texts contain no spaces.
    QStringList lineTexts() const
    {
        QStringList out;
        for (const QList<Word> &line : lines) {
            QStringList words;
            for (const Word &w : line)
                words << w.text;
            out << words.join(u' ');
        }
        return out;
    }
};

// pdftotext escapes word text as XML. &amp; is undone last, so "&amp;lt;" becomes "&lt;" rather
// than "<".
QString decodeEntities(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// The words of every page with their boxes (points, from the top left), as
// pdftotext reads them, gathered into lines.
QList<Page> readPdf(const QString &path)
{
    QProcess p;
    // -bbox writes XHTML with one page element per page and one word element per word with its
    // box; "-" sends it to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A timeout, a failure or a missing tool yields no pages, which the callers' page-count checks
    // then reject.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << "pdftotext failed" << p.readAllStandardError();
        return {};
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Static so that each pattern is compiled once. DotMatchesEverything lets a page's body span
    // many lines, and the lazy .*? stops at the first closing tag.
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">(.*?)</page>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression wordRe(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(.*?)</word>"));
    QList<Page> pages;
    auto pit = pageRe.globalMatch(html);
    while (pit.hasNext()) {
        const auto pm = pit.next();
        Page page;
        page.width = pm.captured(1).toDouble();
        page.height = pm.captured(2).toDouble();
        QList<Word> words;
        auto wit = wordRe.globalMatch(pm.captured(3));
        while (wit.hasNext()) {
            const auto wm = wit.next();
            words.append({wm.captured(1).toDouble(), wm.captured(2).toDouble(), wm.captured(3).toDouble(),
                          wm.captured(4).toDouble(), decodeEntities(wm.captured(5))});
        }
        // Words sorted by top are grouped into lines. A word opens a new line when its top differs
        // by more than 2 points from the first word of the current line; with a first top of
        // 100.0, a word at 101.5 joins the line and one at 103.1 starts the next. Each line is
        // then sorted by left edge.
        std::stable_sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.yMin < b.yMin; });
        for (const Word &w : words) {
            if (page.lines.isEmpty() || qAbs(page.lines.last().first().yMin - w.yMin) > 2.0)
                page.lines.append(QList<Word>());
            page.lines.last().append(w);
        }
        for (QList<Word> &line : page.lines)
            std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.xMin < b.xMin; });
        pages.append(page);
    }
    return pages;
}

// Grid columns: `cells` printed ones after `offset` skipped ones, and one
// more that no template prints. Row 0 holds titles, the last row a total.
void fillGrid(StringGrid &grid, int cells, int offset, int dataRows)
{
    // With cells 5 and offset 1 this makes 7 columns: column 0 skipped, columns 1..5 printed and
    // column 6 never printed. The rows are dataRows + 2: titles in row 0, data in rows
    // 1..dataRows, and the total after them.
    const int cols = offset + cells + 1;
    grid.setColCount(cols);
    grid.setRowCount(dataRows + 2);
    for (int c = 0; c < cols; ++c) {
        grid.setCell(c, 0, QStringLiteral("h%1").arg(c));
        for (int r = 1; r <= dataRows; ++r)
            grid.setCell(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
        grid.setCell(c, dataRows + 1, QStringLiteral("t%1").arg(c));
    }
}

// The texts a printed row should show, for columns offset to offset + cells - 1, which leaves out
// both skipped columns and the unprinted last one.
QStringList expectedLine(const StringGrid &grid, int row, int cells, int offset)
{
    QStringList texts;
    for (int k = 0; k < cells; ++k)
        texts << grid.cell(offset + k, row);
    return texts;
}

// Where the centre of cell k lies on the sheet, in points.
QList<double> cellCentres(const ReportTemplate &t)
{
    // Page margin plus the cell's left plus half its width, in units, then scaled to points. A
    // margin of 40, a left of 0 and a width of 100 give 90 units, or 67.5 points.
    const ReportPageGeometry g = reportPageGeometry(t.orientation);
    const QList<double> lefts = reportCellLefts(t);
    QList<double> centres;
    for (int k = 0; k < t.cellCount(); ++k)
        centres << (g.left + lefts.at(k) + t.cellWidths.at(k) / 2.0) * kPointsPerUnit;
    return centres;
}

int columnOffsetOf(ReportId id)
{
    // Only the book-bill and bill-line templates start one grid column in; every other template
    // starts at column 0.
    return id == ReportId::BookBills || id == ReportId::BillLines ? 1 : 0;
}

// Renders page 1 at 96 dpi, one pixel per template unit.
QImage pageImage(const QString &pdf, const QString &dir, int page = 1)
{
    // -gray with -singlefile writes exactly stem.pgm, and -f/-l with the same number render that
    // one page; on failure a null image comes back.
    const QString stem = QDir(dir).filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-gray"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, stem});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QImage();
    return QImage(stem + QStringLiteral(".pgm"));
}

// Samples x-1, x and x+1 on the rounded row and counts a gray level under 128 as dark, so a frame
// line one pixel off from its computed spot still counts.
bool darkNear(const QImage &image, double x, double y)
{
    for (int dx = -1; dx <= 1; ++dx) {
        const int px = qRound(x) + dx;
        if (px >= 0 && px < image.width() && qGray(image.pixel(px, qRound(y))) < 128)
            return true;
    }
    return false;
}

// Cells that test CSV and XLSX quoting and typing: commas, quotes, LF and CRLF, spaces at both
// ends, empty cells, leading zeros, and text that looks like a formula. A round trip must return
// every one unchanged.
void fillAwkwardGrid(StringGrid &grid)
{
    grid.setColCount(4);
    grid.setRowCount(4);
    const QList<QStringList> texts = {
        {QStringLiteral("客户名称"), QStringLiteral("地址"), QStringLiteral("备注"), QStringLiteral("金额")},
        {QStringLiteral("上海华联, 总店"), QStringLiteral("他说\"好\""), QStringLiteral("两行\n第二行"),
         QStringLiteral("￥1,234.50")},
        {QString(), QStringLiteral(" 前后空格 "), QStringLiteral("a\r\nb"), QStringLiteral("-￥005.00")},
        {QStringLiteral("合计"), QString(), QString(), QStringLiteral("=SUM(A1)")},
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            grid.setCell(c, r, texts[r][c]);
    }
}

} // namespace

class TestGridReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyTemplatePrintsTheGrid_data();
    void everyTemplatePrintsTheGrid();
    void framesAreDrawnPerCell_data();
    void framesAreDrawnPerCell();
    void chineseTextIsCopyable();
    void longTextWrapsAndTheRowGrows();
    void rowTallerThanAPageContinuesOnTheNextPages();
    void callbackWithOffsetAndExtraVariable();
    void presenterReceivesTheReport();
    void previewFindsAndZooms();
    void printingGoesThroughThePrinter();
    void csvRoundTrip();
    void xlsxRoundTrip();
    void xlsxOfManyRows();
    void reportReadsASnapshotOfTheGrid();
    void pagesComeOutTheSameInAnyOrder();
    void previewShowsTheFirstPageWhileThePagesAreFound();
    void pdfAndPrintingRunInTheBackground();
    void cancelledPdfLeavesNoFile();

private:
    // One directory for the whole run; each test or data row uses its own file name in it.
    QTemporaryDir m_dir;
};

void TestGridReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "pdftotext is needed");
    QVERIFY(reportFontFamily().contains(QStringLiteral("CJK")) || !reportFontFamily().isEmpty());
}

void TestGridReport::everyTemplatePrintsTheGrid_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("dataRows");
    for (ReportId id : allReportIds()) {
        // Every template twice: 3 data rows that fit on one page and 70 that must run over
        // several.
        QTest::newRow(qPrintable(reportIdName(id) + QStringLiteral(" small"))) << int(id) << 3;
        QTest::newRow(qPrintable(reportIdName(id) + QStringLiteral(" several pages"))) << int(id) << 70;
    }
}

void TestGridReport::everyTemplatePrintsTheGrid()
{
    QFETCH(int, id);
    QFETCH(int, dataRows);
    const ReportTemplate &t = reportTemplate(ReportId(id));
    const int cells = t.cellCount();
    const int offset = columnOffsetOf(ReportId(id));
    StringGrid grid;
    fillGrid(grid, cells, offset, dataRows);

    const QString pdf = m_dir.filePath(reportIdName(ReportId(id)) + QString::number(dataRows) + QStringLiteral(".pdf"));
    QString error;
    QVERIFY2(renderGridReportToPdf(pdf, grid, t, gridCells(grid, cells, offset), &error), qPrintable(error));
    const QList<Page> pages = readPdf(pdf);
    QVERIFY(!pages.isEmpty());

    // Paper: A4 in the template's orientation.
    for (const Page &page : pages) {
        const bool landscape = page.width > page.height;
        QCOMPARE(landscape, t.orientation == PaperOrientation::Landscape);
        // 841.89 points is the long side of A4.
        QVERIFY(qAbs(qMax(page.width, page.height) - 841.89) < 1.5);
    }
    // The threshold only separates the two data rows above.
    if (dataRows > 60)
        QVERIFY2(pages.size() >= 2, "a long grid runs over several pages");
    else
        QCOMPARE(pages.size(), 1);

    // The title once, alone on the first line of page 1.
    QCOMPARE(pages.first().lineTexts().first(), t.title);
    for (int p = 0; p < pages.size(); ++p) {
        const int titles = int(pages.at(p).lineTexts().count(t.title));
        QCOMPARE(titles, p == 0 ? 1 : 0);
    }

    // Then one line per grid row: titles, data rows, total line, in order and
    // continuing from page to page; each with one text per cell, in its cell.
    const QList<double> centres = cellCentres(t);
    int row = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QList<QList<Word>> &lines = pages.at(p).lines;
        // Page 1 starts at its second line to skip the title, and row is not reset per page, so
        // rows must continue across page breaks without gaps or repeats.
        for (int l = p == 0 ? 1 : 0; l < lines.size(); ++l, ++row) {
            const QStringList expected = expectedLine(grid, row, cells, offset);
            QStringList got;
            for (const Word &w : lines.at(l))
                got << w.text;
            QCOMPARE(got, expected);
            for (int k = 0; k < cells; ++k) {
                // Each word's centre must lie within 2 points of its cell's centre, so every text
                // is expected centred in its cell.
                const double centre = lines.at(l).at(k).centreX();
                QVERIFY2(qAbs(centre - centres.at(k)) < 2.0,
                         qPrintable(QStringLiteral("%1 at %2, cell centre %3").arg(got.at(k)).arg(centre).arg(centres.at(k))));
            }
        }
    }
    // Every grid row, titles and total included, was printed exactly once.
    QCOMPARE(row, grid.rowCount());
}

void TestGridReport::framesAreDrawnPerCell_data()
{
    QTest::addColumn<int>("id");
    for (ReportId id : allReportIds())
        QTest::newRow(qPrintable(reportIdName(id))) << int(id);
}

void TestGridReport::framesAreDrawnPerCell()
{
    QFETCH(int, id);
    const ReportTemplate &t = reportTemplate(ReportId(id));
    // A grid without data: the header row and one empty row.
    StringGrid grid;
    grid.setColCount(t.cellCount());
    // Per the comment above, clearing leaves the header row and one empty row.
    clearGrid(&grid);
    for (int c = 0; c < t.cellCount(); ++c)
        grid.setCell(c, 0, QStringLiteral("h%1").arg(c));
    const QString pdf = m_dir.filePath(QStringLiteral("frames.pdf"));
    QVERIFY(renderGridReportToPdf(pdf, grid, t, gridCells(grid, t.cellCount())));
    // Rendered at 96 dpi, a template unit is one pixel, so frame edges can be sampled at their
    // unit coordinates.
    const QImage image = pageImage(pdf, m_dir.path());
    QVERIFY(!image.isNull());

    const ReportPageGeometry g = reportPageGeometry(t.orientation);
    const QList<double> lefts = reportCellLefts(t);
    // The left edge of each cell plus the right edge of the last one.
    QList<double> edges;
    for (double left : lefts)
        edges << g.left + left;
    edges << g.left + lefts.last() + t.cellWidths.last();
    for (int r = 0; r < 2; ++r) {
        // The vertical middle of row r under the title band; for r = 1 and a row height of 20 that
        // is 30 units below the band.
        const double y = g.top + kReportTitleBandHeight + t.rowHeight * (r + 0.5);
        for (double x : edges)
            QVERIFY2(darkNear(image, x, y), qPrintable(QStringLiteral("frame at x=%1, row %2").arg(x).arg(r)));
        // Nothing beyond the last cell, nothing in the empty row's cells.
        QVERIFY(!darkNear(image, edges.last() + 10, y));
        if (r == 1)
            QVERIFY(!darkNear(image, (edges.at(0) + edges.at(1)) / 2, y));
    }
    // No third row.
    const double below = g.top + kReportTitleBandHeight + t.rowHeight * 2.5;
    QVERIFY(!darkNear(image, edges.first(), below));
}

void TestGridReport::chineseTextIsCopyable()
{
    // Characters the CJK font draws with glyphs it shares with radicals.
    StringGrid grid;
    // 12 printed columns plus one, with a single data row, so row 2 is the total row that the loop
    // below overwrites.
    fillGrid(grid, 12, 0, 1);
    const QStringList header = {QStringLiteral("客户名称"), QStringLiteral("负责人"), QStringLiteral("地址"),
                                QStringLiteral("地点"),     QStringLiteral("手机"),   QStringLiteral("邮政编码"),
                                QStringLiteral("电话"),     QStringLiteral("结款方式"), QStringLiteral("需要铺货"),
                                QStringLiteral("负责进货人"), QStringLiteral("负责收货人"), QStringLiteral("业务负责人")};
    const QStringList data = {QStringLiteral("人民日报社"), QStringLiteral("王小二"), QStringLiteral("长江路1号"),
                              QStringLiteral("上海"), QStringLiteral("13900001111"), QStringLiteral("200001"),
                              QStringLiteral("021-5555"), QStringLiteral("月结"), QStringLiteral("是"),
                              QStringLiteral("金大力"), QStringLiteral("门卫"), QStringLiteral("用户甲")};
    for (int c = 0; c < 12; ++c) {
        grid.setCell(c, 0, header.at(c));
        grid.setCell(c, 1, data.at(c));
        grid.setCell(c, 2, c == 0 ? QStringLiteral("合计金额：") : c == 11 ? QStringLiteral("￥1,234.50") : QString());
    }
    const QString pdf = m_dir.filePath(QStringLiteral("chinese.pdf"));
    QVERIFY(renderGridReportToPdf(pdf, grid, reportTemplate(ReportId::CustomerList), gridCells(grid, 13)));

    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    QVERIFY(fonts.waitForFinished());
    const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
    QVERIFY2(fontList.contains(QStringLiteral("CJK")), qPrintable(fontList));
    // Every font is embedded.
    for (const QString &line : fontList.split(u'\n').mid(2)) {
        if (!line.trimmed().isEmpty())
            QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));
    }

    const QList<Page> pages = readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    const QStringList lines = pages.first().lineTexts();
    QCOMPARE(lines.at(0), QStringLiteral("___________客户资料报表"));
    QCOMPARE(lines.at(1), header.join(u' '));
    QCOMPARE(lines.at(2), data.join(u' '));
    // Empty cells print no words, so the total line holds just two.
    QCOMPARE(lines.at(3), QStringLiteral("合计金额： ￥1,234.50"));
}

void TestGridReport::longTextWrapsAndTheRowGrows()
{
    const ReportTemplate &t = reportTemplate(ReportId::OperationLog);
    StringGrid grid;
    grid.setColCount(4);
    grid.setRowCount(3);
    const QString longText = QStringLiteral("删除了客户上海华联超市有限公司第一百二十三号分店的全部联系资料以及历史帐款记录");
    grid.setCell(0, 0, QStringLiteral("操作人"));
    grid.setCell(3, 1, longText);
    grid.setCell(0, 2, QStringLiteral("next"));
    // lines(record, cell) gives the wrapped lines of one cell. The remark in record 1, cell 3 must
    // wrap into several lines that join back to the whole text. It must make its row taller than
    // the template height and push record 2 down to meet it.
    const PreparedReport prepared(resolveGridReport(t, grid.rowCount(), gridCells(grid, 4)));
    QVERIFY(prepared.lines(1, 3).size() >= 2);
    QCOMPARE(prepared.lines(1, 3).join(QString()), longText);
    QVERIFY(prepared.placement(1).height > t.rowHeight);
    QCOMPARE(prepared.placement(2).top, prepared.placement(1).top + prepared.placement(1).height);

    const QString pdf = m_dir.filePath(QStringLiteral("wrap.pdf"));
    QVERIFY(prepared.writePdf(pdf));
    const QList<Page> pages = readPdf(pdf);
    QString printed;
    for (const QList<Word> &line : pages.first().lines) {
        for (const Word &w : line) {
            // Keeps only the remark's words by dropping the other two cells and any word that
            // starts with 系统.
            if (w.text != QStringLiteral("操作人") && w.text != QStringLiteral("next") && !w.text.startsWith(u"系统"))
                printed += w.text;
        }
    }
    QCOMPARE(printed, longText);
}

void TestGridReport::rowTallerThanAPageContinuesOnTheNextPages()
{
    const ReportTemplate &t = reportTemplate(ReportId::OperationLog);
    StringGrid grid;
    grid.setColCount(4);
    grid.setRowCount(4);
    grid.setCell(0, 0, QStringLiteral("操作人"));
    grid.setCell(0, 1, QStringLiteral("before"));
    // A remark of many lines: taller than two pages.
    QStringList remark;
    // 150 lines of "第n行" give a remark taller than two pages.
    for (int i = 1; i <= 150; ++i)
        remark << QStringLiteral("第%1行").arg(i);
    grid.setCell(3, 2, remark.join(u'\n'));
    grid.setCell(0, 2, QStringLiteral("张三"));
    grid.setCell(0, 3, QStringLiteral("after"));
    const PreparedReport prepared(resolveGridReport(t, grid.rowCount(), gridCells(grid, 4)));
    QVERIFY(prepared.pieceCount(2) >= 3);
    QCOMPARE(prepared.pieceCount(1), 1);
    // Every page from page 1 on begins with record 2, so the tall record starts on a new page and
    // each of its pieces takes a page of its own.
    QCOMPARE(prepared.pageCount(), 1 + prepared.pieceCount(2));
    // Its pages: the record goes on from the top of each.
    for (int page = 1; page < prepared.pageCount(); ++page) {
        QCOMPARE(prepared.firstRecordOn(page), 2);
        QVERIFY(prepared.endRecordOn(page) >= 3);
    }
    // The end is exclusive: 4 is one past "after", which is record 3.
    QCOMPARE(prepared.endRecordOn(prepared.pageCount() - 1), 4); // "after" follows the last part

    const QString pdf = m_dir.filePath(QStringLiteral("tall.pdf"));
    QVERIFY(prepared.writePdf(pdf));
    const QList<Page> pages = readPdf(pdf);
    QCOMPARE(pages.size(), prepared.pageCount());
    // The bottom of the page body in points; no remark line may reach past it.
    const double body = (reportPageGeometry(t.orientation).top + reportPageGeometry(t.orientation).bodyHeight)
                        * kPointsPerUnit;
    QStringList printed;
    for (const Page &page : pages) {
        for (const QList<Word> &line : page.lines) {
            for (const Word &w : line) {
                if (!w.text.startsWith(u'第'))
                    continue;
                printed << w.text;
                QVERIFY2(w.yMax <= body + 1, qPrintable(w.text));
            }
        }
    }
    // Every line once, in order, none lost at the foot of a page.
    QCOMPARE(printed, remark);
    QCOMPARE(pages.last().lineTexts().last(), QStringLiteral("after"));
}

void TestGridReport::callbackWithOffsetAndExtraVariable()
{
    StringGrid grid;
    fillGrid(grid, 12, 0, 2);
    QString value = QStringLiteral("kept");
    // Names are CellN in any case, counted from 1, so Cell13 reads column 12 and cell3 reads
    // column 2. A name past the count, such as Cell14, or any other variable, such as PAGE#,
    // leaves the value as it was.
    const ReportValueCallback personnel = gridCells(grid, 13);
    personnel(QStringLiteral("Cell13"), 1, value);
    QCOMPARE(value, grid.cell(12, 1));
    personnel(QStringLiteral("cell3"), 2, value);
    QCOMPARE(value, grid.cell(2, 2));
    value = QStringLiteral("kept");
    personnel(QStringLiteral("Cell14"), 1, value);
    personnel(QStringLiteral("PAGE#"), 1, value);
    QCOMPARE(value, QStringLiteral("kept"));

    // With offset 1, CELL1 reads column 1 and Cell5 reads column 5.
    const ReportValueCallback books = gridCells(grid, 5, 1);
    books(QStringLiteral("CELL1"), 0, value);
    QCOMPARE(value, QStringLiteral("h1"));
    books(QStringLiteral("Cell5"), 3, value);
    QCOMPARE(value, grid.cell(5, 3));
}

void TestGridReport::presenterReceivesTheReport()
{
    StringGrid grid;
    fillGrid(grid, 7, 0, 2);
    QList<GridReport> shown;
    // Returns the presenter it replaces, which is put back afterwards so later tests get the usual
    // one.
    const GridReportPresenter previous = setGridReportPresenter([&](const GridReport &r) { shown << r; });
    showGridReport(nullptr, grid, reportTemplate(ReportId::SupplierList), gridCells(grid, 7));
    setGridReportPresenter(previous);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().layout.title, reportTemplate(ReportId::SupplierList).title);
    QCOMPARE(shown.first().rows.size(), grid.rowCount());
    QCOMPARE(shown.first().rows.first(), expectedLine(grid, 0, 7, 0));
    QCOMPARE(shown.first().rows.last(), expectedLine(grid, 3, 7, 0));
}

void TestGridReport::previewFindsAndZooms()
{
    StringGrid grid;
    fillGrid(grid, 5, 0, 80);
    grid.setCell(2, 40, QStringLiteral("Needle"));
    grid.setCell(4, 75, QStringLiteral("needle too"));
    ReportPreviewDialog preview(
        PreparedReport(resolveGridReport(reportTemplate(ReportId::YearProfit), grid.rowCount(), gridCells(grid, 5))));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY(preview.report().pageCount() >= 2);
    QCOMPARE(preview.zoom(), 1.0);
    QCOMPARE(preview.currentPage(), 0);

    // Find runs through the cells in reading order, ignoring case, and wraps.
    QVERIFY(preview.findNext(QStringLiteral("NEEDLE")));
    // ReportCellRef holds record then cell: "NEEDLE" first matches "Needle" in record 40, cell 2,
    // ignoring case.
    QCOMPARE(preview.currentMatch(), (ReportCellRef{40, 2}));
    QVERIFY(preview.findNext(QStringLiteral("needle")));
    QCOMPARE(preview.currentMatch(), (ReportCellRef{75, 4}));
    QVERIFY(preview.currentPage() >= 1);
    // After the last match the search wraps to the first.
    QVERIFY(preview.findNext(QStringLiteral("needle")));
    QCOMPARE(preview.currentMatch(), (ReportCellRef{40, 2}));
    // The title is searched too.
    QVERIFY(preview.findNext(QStringLiteral("利润总计")));
    QVERIFY(preview.currentMatch().isTitle());
    QVERIFY(!preview.findNext(QStringLiteral("absent")));
    QCOMPARE(preview.statusLabel()->text(), QStringLiteral("未找到“absent”"));

    preview.findEdit()->setText(QStringLiteral("r3c1"));
    // Return in the find box searches without closing the preview.
    QTest::keyClick(preview.findEdit(), Qt::Key_Return);
    QCOMPARE(preview.currentMatch(), (ReportCellRef{3, 1}));
    QVERIFY(preview.isVisible());

    preview.zoomIn();
    // Each step is 0.25: 1.0 to 1.25, then back to 1.0 and 0.75.
    QCOMPARE(preview.zoom(), 1.25);
    preview.zoomOut();
    preview.zoomOut();
    QCOMPARE(preview.zoom(), 0.75);
    preview.fitWidth();
    QVERIFY(preview.zoom() > 0.5);
    QVERIFY(!preview.grab().isNull());

    QTest::keyClick(&preview, Qt::Key_Escape);
    QVERIFY(!preview.isVisible());
}

void TestGridReport::printingGoesThroughThePrinter()
{
    StringGrid grid;
    fillGrid(grid, 16, 0, 60);
    const PreparedReport prepared(
        resolveGridReport(reportTemplate(ReportId::SalesProfit), grid.rowCount(), gridCells(grid, 16)));
    QVERIFY(prepared.pageCount() >= 3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    printer.setPrintRange(QPrinter::PageRange);
    // Printer pages count from 1, so 2..3 are report pages 1 and 2 in firstRecordOn's 0-based
    // count.
    printer.setFromTo(2, 3);
    prepared.print(printer);

    const QList<Page> pages = readPdf(pdf);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages.first().width > pages.first().height);
    // Page 2 of the report: no title, the rows after those of page 1.
    const int first = prepared.firstRecordOn(1);
    QCOMPARE(pages.first().lineTexts().first(), expectedLine(grid, first, 16, 0).join(u' '));
}

void TestGridReport::csvRoundTrip()
{
    StringGrid grid;
    fillAwkwardGrid(grid);
    const QString path = m_dir.filePath(QStringLiteral("grid.csv"));
    QString error;
    QVERIFY2(writeCsvFile(path, grid.table(), &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, which is stripped before parsing.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(parseCsv(QString::fromUtf8(bytes.mid(3))), grid.table());

    // Writing into a directory that does not exist fails and fills in the error.
    QVERIFY(!writeCsvFile(m_dir.filePath(QStringLiteral("no/such/dir/x.csv")), grid.table(), &error));
    QVERIFY(!error.isEmpty());
}

void TestGridReport::xlsxRoundTrip()
{
    StringGrid grid;
    fillAwkwardGrid(grid);
    const QString path = m_dir.filePath(QStringLiteral("grid.xlsx"));
    QString error;
    QVERIFY2(writeXlsxFile(path, grid.table(), grid.colWidths(), QStringLiteral("___客户资料"), &error),
             qPrintable(error));
    QCOMPARE(readXlsx(path, grid.rowCount(), grid.colCount()), grid.table());

    QVERIFY(!writeXlsxFile(m_dir.filePath(QStringLiteral("no/such/dir/x.xlsx")), grid.table(), {}, {}, &error));
    QVERIFY(!error.isEmpty());
}

void TestGridReport::xlsxOfManyRows()
{
    StringGrid grid;
    fillGrid(grid, 6, 0, 3000);
    const QString path = m_dir.filePath(QStringLiteral("many.xlsx"));
    QVERIFY(writeXlsxFile(path, grid.table(), grid.colWidths()));
    QCOMPARE(readXlsx(path, grid.rowCount(), grid.colCount()), grid.table());
}

void TestGridReport::reportReadsASnapshotOfTheGrid()
{
    StringGrid grid;
    fillGrid(grid, 3, 1, 3); // columns 0..4
    // Money set on a cell is expected to print as "￥012.00" in the report.
    grid.setMoney(2, 2, Money::fromYuan(12));
    const ReportTemplate &t = reportTemplate(ReportId::BookBills);
    const PreparedReport prepared = prepareGridReport(grid, t, gridCells(grid, 5, 1));
    // The template's cells from column 1 on; a fifth the grid lacks reads empty.
    QCOMPARE(prepared.recordCount(), grid.rowCount());
    // Record texts are indexed by the template's own columns, so records column 1 is grid column
    // 2.
    QCOMPARE(prepared.records()->rowTexts(2), (QStringList{grid.cell(1, 2), QStringLiteral("￥012.00"), grid.cell(3, 2),
                                                           grid.cell(4, 2), QString()}));
    // Amounts stay amounts, for an export from the preview.
    QCOMPARE(prepared.records()->type(1, 2), CellType::Money);
    // The grid may change meanwhile: the report keeps what it showed.
    clearGrid(&grid);
    grid.setCell(1, 1, QStringLiteral("changed"));
    // text(column, record): record 1's first cell still reads its text from before the clear.
    QCOMPARE(prepared.records()->text(0, 1), QStringLiteral("r1c1"));
    QCOMPARE(prepared.lines(1, 0), QStringList{QStringLiteral("r1c1")});

    // Another callback: its answers, resolved at once.
    const PreparedReport other = prepareGridReport(grid, t, [](const QString &name, int record, QString &value) {
        value = QStringLiteral("%1@%2").arg(name).arg(record);
    });
    // The record count follows the grid's row count at the time of preparing, two rows after the
    // clear.
    QCOMPARE(other.recordCount(), 2);
    QCOMPARE(other.records()->text(4, 1), QStringLiteral("cell5@1"));
}

void TestGridReport::pagesComeOutTheSameInAnyOrder()
{
    // Short rows, wrapped ones and two taller than a page, mixed.
    const ReportTemplate &t = reportTemplate(ReportId::OperationLog);
    // Row 0 is the header; 399 records follow.
    QList<QStringList> rows{{QStringLiteral("操作人"), QStringLiteral("时间"), QStringLiteral("事件"), QStringLiteral("说明")}};
    QStringList tall;
    for (int i = 1; i <= 120; ++i)
        tall << QStringLiteral("第%1行").arg(i);
    for (int r = 1; r < 400; ++r) {
        QString remark = QStringLiteral("r%1").arg(r);
        // Every 7th record wraps, and records 50, 51 and 300 hold 120 lines each, more than a
        // page.
        if (r % 7 == 0)
            remark = QStringLiteral("删除了客户上海华联超市有限公司第%1号分店的全部联系资料以及历史帐款记录").arg(r);
        if (r == 50 || r == 51 || r == 300)
            remark = tall.join(u'\n');
        rows << QStringList{QStringLiteral("张三"), QStringLiteral("2003-01-01"), QStringLiteral("删除"), remark};
    }
    const auto records = std::make_shared<TextTable>(rows);
    // Both reports read the same table but paginate independently.
    const PreparedReport front(t, records);
    const int pages = front.pageCount();
    QVERIFY(pages > 10);
    QVERIFY(front.isPaginated());

    // Asked back to front, with nothing laid out beforehand.
    const PreparedReport back(t, records);
    // Walks back from the last record in steps of 13, so back lays out pages in reverse with
    // nothing found beforehand.
    for (int record = int(rows.size()) - 1; record >= 0; record -= 13) {
        const ReportRowPlacement a = back.placement(record);
        const ReportRowPlacement b = front.placement(record);
        QCOMPARE(a.page, b.page);
        QCOMPARE(a.top, b.top);
        QCOMPARE(a.height, b.height);
        QCOMPARE(back.pieceCount(record), front.pieceCount(record));
    }
    QCOMPARE(back.pieceCount(50), 3);
    QCOMPARE(back.pageCount(), pages);

    // Found by a copy on another thread: the original knows them all.
    const PreparedReport shared(t, records);
    // The copy paginates on its own thread. Afterwards the original reports the pages as found, so
    // copies share pagination state.
    std::thread finder([copy = shared] { copy.pageCount(); });
    finder.join();
    QVERIFY(shared.isPaginated());
    QCOMPARE(shared.knownPageCount(), pages);
    for (int page = pages - 1; page >= 0; --page) {
        QCOMPARE(shared.firstRecordOn(page), front.firstRecordOn(page));
        QCOMPARE(shared.endRecordOn(page), front.endRecordOn(page));
    }
    QCOMPARE(shared.endRecordOn(pages - 1), int(rows.size()));
    // One page past the last starts at the record count.
    QCOMPARE(shared.firstRecordOn(pages), int(rows.size()));
}

void TestGridReport::previewShowsTheFirstPageWhileThePagesAreFound()
{
    StringGrid grid;
    fillGrid(grid, 5, 0, 3000);
    const ReportTemplate &t = reportTemplate(ReportId::YearProfit);
    // A view of the snapshot's columns from 0 over the template's cell count.
    const auto cells = std::make_shared<ColumnRange>(grid.snapshot(), 0, t.cellCount());
    // The pages past record 1500 are not found until the test says so.
    const auto gated = std::make_shared<GatedTable>(cells, 1500);
    ReportPreviewDialog preview{PreparedReport(t, gated)};
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Waits until pagination has reached record 1500, where the gate holds it.
    QVERIFY(gated->reached.tryAcquire(1, 60000));

    QVERIFY(preview.isPaginating());
    const int known = preview.report().knownPageCount();
    QVERIFY(known >= 1);
    QVERIFY(known < 1500 / 30);
    QVERIFY2(preview.pageLabel()->text().startsWith(QStringLiteral("第 1 页 / 已排 ")), qPrintable(preview.pageLabel()->text()));
    QVERIFY(!preview.grab().isNull());
    // Page breaks found so far match those of an ungated report.
    QCOMPARE(preview.report().firstRecordOn(1), PreparedReport(t, cells).firstRecordOn(1));

    // Lets pagination finish; the page label switches from the "已排" form to the full total.
    gated->go.release();
    QTRY_VERIFY_WITH_TIMEOUT(!preview.isPaginating(), 60000);
    const int pages = PreparedReport(t, cells).pageCount();
    QTRY_COMPARE(preview.pageLabel()->text(), QStringLiteral("第 1 页 / 共 %1 页").arg(pages));
    QCOMPARE(preview.report().knownPageCount(), pages);
    // The view has grown to every page.
    preview.findNext(QStringLiteral("r2999c4"));
    QCOMPARE(preview.currentMatch(), (ReportCellRef{2999, 4}));
    QCOMPARE(preview.currentPage(), pages - 1);
}

void TestGridReport::pdfAndPrintingRunInTheBackground()
{
    RecordingMessages boxes;
    StringGrid grid;
    fillGrid(grid, 16, 0, 150);
    ReportPreviewDialog preview(prepareGridReport(grid, reportTemplate(ReportId::SalesProfit), gridCells(grid, 16)));
    preview.show();
    const int pages = preview.report().pageCount();
    QVERIFY(pages >= 4);

    const QString pdf = m_dir.filePath(QStringLiteral("background.pdf"));
    BackgroundJob *job = preview.startPdf(pdf);
    QSignalSpy saved(job, &BackgroundJob::succeeded);
    QSignalSpy finished(job, &BackgroundJob::finished);
    // The job shows a progress dialog as a child of the preview.
    QVERIFY(preview.findChild<JobProgressDialog *>());
    QVERIFY(finished.wait(60000));
    QCOMPARE(saved.size(), 1);
    const QList<Page> written = readPdf(pdf);
    QCOMPARE(written.size(), pages);
    QCOMPARE(written.first().lineTexts().first(), reportTemplate(ReportId::SalesProfit).title);
    QCOMPARE(written.last().lineTexts().last(), expectedLine(grid, grid.rowCount() - 1, 16, 0).join(u' '));

    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    const QString printed = m_dir.filePath(QStringLiteral("background-printed.pdf"));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printed);
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(2, 3);
    job = preview.startPrinting(printer);
    // Drops the test's reference, so the print can only succeed if the job keeps its own.
    printer.reset();
    QSignalSpy printedSpy(job, &BackgroundJob::succeeded);
    QSignalSpy printFinished(job, &BackgroundJob::finished);
    QVERIFY(printFinished.wait(60000));
    QCOMPARE(printedSpy.size(), 1);
    QTRY_VERIFY(QFileInfo(printed).size() > 0);
    const QList<Page> printedPages = readPdf(printed);
    QCOMPARE(printedPages.size(), 2);
    QCOMPARE(printedPages.first().lineTexts().first(),
             expectedLine(grid, preview.report().firstRecordOn(1), 16, 0).join(u' '));
    QVERIFY(boxes.shown.isEmpty());
}

void TestGridReport::cancelledPdfLeavesNoFile()
{
    StringGrid grid;
    fillGrid(grid, 5, 0, 2000);
    const ReportTemplate &t = reportTemplate(ReportId::YearProfit);
    const auto gated = std::make_shared<GatedTable>(std::make_shared<ColumnRange>(grid.snapshot(), 0, 5), 1000);
    const PreparedReport report(t, gated);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cancelled.pdf"));
    BackgroundJob job;
    QSignalSpy cancelled(&job, &BackgroundJob::cancelled);
    QSignalSpy finished(&job, &BackgroundJob::finished);
    // The report is copied into the job. writePdf gets the job's context so it can see the cancel,
    // and a false result is turned into a JobError.
    job.start([report, pdf](JobContext &context) {
        QString error;
        if (!report.writePdf(pdf, &error, &context))
            throw JobError(error);
        return QVariant();
    });
    // Cancels while the writer is held at the gate, then lets it go on.
    QVERIFY(gated->reached.tryAcquire(1, 60000));
    job.cancel();
    gated->go.release();
    QVERIFY(finished.wait(60000));
    QCOMPARE(cancelled.size(), 1);
    // Hidden files are listed too: a cancelled write must leave neither the PDF nor any partial
    // file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestGridReport)
#include "tst_grid_report.moc"
