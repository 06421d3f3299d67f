/*
 * Tests the report layer without drawing anything: the fixed table of report templates and their
 * fit on A4, how Cell<n> variable names map to grid columns, how resolveGridReport asks a callback
 * for each cell of each record, how rows are split across pages, the UTF-8 CSV export, and the
 * repair of ToUnicode maps in PDF bytes. The helpers build inputs by hand: a grid whose texts name
 * their own column and row, a minimal PDF with a correct cross-reference table, and a ToUnicode
 * CMap stream. bfchars reads a repaired map back as code-to-text pairs for comparison.
 */
#include "data/CsvText.h"
#include "data/GridReport.h"
#include "data/PdfToUnicode.h"
#include "data/ReportTemplate.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// A grid of texts "c<col>r<row>".
QString cellAt(int col, int row)
{
    // Any value read back names the cell it came from; for example, cellAt(2, 2) is "c2r2".
    return QStringLiteral("c%1r%2").arg(col).arg(row);
}

// A PDF laid out the way Qt writes one: numbered objects, one xref subsection.
QByteArray pdfWith(const QList<QByteArray> &bodies)
{
    QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qint64> offsets;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        // Each object's start offset is recorded before it is written, so each xref entry points
        // exactly at its "N 0 obj" line. Objects are numbered from 1.
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + bodies.at(i) + "endobj\n";
    }
    const qint64 xref = out.size();
    // The subsection starts at object 0 and counts bodies plus one. Entry 0 is the free-list head
    // with generation 65535, as PDF requires.
    out += "xref\n0 " + QByteArray::number(bodies.size() + 1) + "\n0000000000 65535 f \n";
    // Each in-use entry is a 10-digit offset, generation 00000 and "n", padded to the fixed entry
    // width.
    for (qint64 o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    // /Root is object 1, so the first body must be the catalog. With three bodies the table starts
    // "xref\n0 4" and /Size is 4.
    out += "trailer\n<<\n/Size " + QByteArray::number(bodies.size() + 1) + "\n/Root 1 0 R\n>>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// Wraps bf sections in CMap boilerplate with a two-byte codespace. /Length is computed from the
// CMap bytes, so the stream length is correct before any repair.
QByteArray toUnicodeObject(const QByteArray &sections)
{
    const QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                            + sections
                            + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap + "endstream\n";
}

// cid -> hex text of every bfchar entry.
QMap<QByteArray, QByteArray> bfchars(const QByteArray &pdf)
{
    QMap<QByteArray, QByteArray> map;
    // Only uppercase hex is matched: a 4-digit code followed by a target of any length.
    static const QRegularExpression entry(QStringLiteral("<([0-9A-F]{4})> <([0-9A-F]+)>\\n"));
    // Searches from the first beginbfchar to the last endbfchar, so entries from several bfchar
    // sections are all collected.
    const qsizetype begin = pdf.indexOf("beginbfchar");
    const qsizetype end = pdf.lastIndexOf("endbfchar");
    auto it = entry.globalMatch(QString::fromLatin1(pdf.mid(begin, end - begin)));
    while (it.hasNext()) {
        const auto m = it.next();
        map.insert(m.captured(1).toLatin1(), m.captured(2).toLatin1());
    }
    return map;
}

} // namespace

class TestReportData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void templates_data();
    void templates();
    void everyTemplateFitsItsPaper();
    void variableNames_data();
    void variableNames();
    void callbackReadsTheGrid();
    void resolveWalksEveryRecord();
    void pagination();
    void tallRowGetsAPageOfItsOwn();
    void csvQuoting();
    void pdfRadicalsAreRepaired();
    void pdfWithoutReplacementsIsUnchanged();
    void unknownPdfLayoutIsLeftAlone();
};

// Each row gives the expected layout of one template. titleFont and firstCellAt default to 20 and
// 16; only YearProfit and OperationLog pass other values.
void TestReportData::templates_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("titleFont");
    QTest::addColumn<int>("firstCellAt");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("cellFont");
    QTest::addColumn<int>("rowHeight");

    auto add = [](ReportId id, bool landscape, const char *title, QList<int> widths, int cellFont, int rowHeight,
                  int titleFont = 20, int firstCellAt = 16) {
        QTest::newRow(qPrintable(reportIdName(id)))
            << int(id) << landscape << QString::fromUtf8(title) << titleFont << firstCellAt << widths << cellFont
            << rowHeight;
    };
    // The CustomerList widths sum to 1040 units, within the landscape printable width of 1071
    // checked below.
    add(ReportId::CustomerList, true, "___________客户资料报表", {144, 76, 132, 64, 80, 84, 76, 68, 80, 76, 80, 80}, 8, 24);
    add(ReportId::SupplierList, false, "_________________供货商资料", {164, 100, 64, 80, 84, 84, 148}, 8, 24);
    add(ReportId::BookBills, false, "_________________帐簿登记浏览报表", {148, 132, 144, 148, 152}, 10, 28);
    add(ReportId::BillLines, false, "_________________帐簿登记浏览报表", {48, 252, 84, 60, 56, 84, 140}, 10, 28);
    add(ReportId::FinanceDetails, false, "__________________收付帐款明细", {52, 144, 100, 108, 108, 104, 108}, 10, 28);
    add(ReportId::SalesProfit, true, "___________________产品分析",
        {44, 80, 80, 80, 72, 76, 72, 64, 44, 44, 68, 80, 68, 64, 48, 56}, 8, 32);
    add(ReportId::StockList, false, "_________________库存信息报表", {68, 152, 144, 156, 140, 64}, 10, 24);
    add(ReportId::ProductBillLines, true, "________________产品分析",
        {48, 84, 88, 88, 80, 76, 56, 48, 96, 84, 68, 112, 112}, 8, 28);
    add(ReportId::EmployeePerformance, true, "______________员工业绩分析报表",
        {56, 96, 88, 100, 108, 84, 76, 176, 84, 172}, 8, 24);
    add(ReportId::PartnerAnalysis, true, "_____________分析报表", {52, 100, 148, 48, 96, 96, 100, 60, 56, 152, 132}, 8,
        24);
    add(ReportId::YearProfit, false, "公司______年销售利润总计", {140, 140, 148, 152, 148}, 10, 24, 18);
    add(ReportId::OperationLog, false, "系统日志______________________报表", {144, 140, 152, 212}, 12, 28, 20, 52);
}

void TestReportData::templates()
{
    QFETCH(int, id);
    QFETCH(bool, landscape);
    QFETCH(QString, title);
    QFETCH(int, titleFont);
    QFETCH(int, firstCellAt);
    QFETCH(QList<int>, widths);
    QFETCH(int, cellFont);
    QFETCH(int, rowHeight);

    const ReportTemplate &t = reportTemplate(ReportId(id));
    QCOMPARE(t.orientation, landscape ? PaperOrientation::Landscape : PaperOrientation::Portrait);
    QCOMPARE(t.title, title);
    QCOMPARE(t.titleFontSize, titleFont);
    QCOMPARE(t.firstCellAt, firstCellAt);
    QCOMPARE(t.cellWidths, widths);
    // The cell count must equal the number of widths.
    QCOMPARE(t.cellCount(), int(widths.size()));
    QCOMPARE(t.cellFontSize, cellFont);
    QCOMPARE(t.rowHeight, rowHeight);
}

// For each of the 12 templates, the first left must equal firstCellAt, and the last cell's left
// plus its width must not pass the printable width: 757 units portrait, 1071 landscape.
void TestReportData::everyTemplateFitsItsPaper()
{
    QCOMPARE(allReportIds().size(), 12);
    QCOMPARE(reportPageGeometry(PaperOrientation::Portrait).printableWidth, 757.0);
    QCOMPARE(reportPageGeometry(PaperOrientation::Landscape).printableWidth, 1071.0);
    for (ReportId id : allReportIds()) {
        const ReportTemplate &t = reportTemplate(id);
        const QList<double> lefts = reportCellLefts(t);
        QCOMPARE(lefts.first(), double(t.firstCellAt));
        const double right = lefts.last() + t.cellWidths.last();
        QVERIFY2(right <= reportPageGeometry(t.orientation).printableWidth, qPrintable(reportIdName(id)));
    }
    // The printable width is centred on the A4 sheet (210 × 297 mm).
    const ReportPageGeometry landscape = reportPageGeometry(PaperOrientation::Landscape);
    // In landscape, the page width in report units converts to 297 mm, the long side of A4.
    QVERIFY(qAbs(landscape.pageWidth * kMillimetresPerReportUnit - 297.0) < 1e-9);
    // Equal left and right margins: twice the left margin plus the printable width gives the page
    // width.
    QVERIFY(qAbs(2 * landscape.left + landscape.printableWidth - landscape.pageWidth) < 1e-9);
    QVERIFY(landscape.bodyHeight < landscape.pageHeight);
}

// cellVariableNumber accepts "cell" in any letter case followed by a number from 1 to cells, with
// no leading zero and nothing after it. Anything else gives 0. cells is the count the caller
// answers, which can exceed the template's cell count by one.
void TestReportData::variableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("number");

    QTest::newRow("as written in templates") << "cell3" << 12 << 3;
    QTest::newRow("capitals") << "CELL3" << 12 << 3;
    QTest::newRow("as the callbacks spell it") << "Cell3" << 12 << 3;
    QTest::newRow("mixed case") << "cElL12" << 12 << 12;
    QTest::newRow("one past the template, answered") << "Cell13" << 13 << 13;
    QTest::newRow("beyond what is answered") << "Cell13" << 12 << 0;
    QTest::newRow("zero") << "Cell0" << 12 << 0;
    QTest::newRow("leading zero") << "Cell03" << 12 << 0;
    QTest::newRow("no number") << "Cell" << 12 << 0;
    QTest::newRow("trailing text") << "Cell3a" << 12 << 0;
    QTest::newRow("other variable") << "Title" << 12 << 0;
    QTest::newRow("prefix only in the middle") << "xCell3" << 12 << 0;
    // A number far beyond int range is rejected with 0.
    QTest::newRow("huge number") << "Cell99999999999" << 12 << 0;
    QTest::newRow("empty") << "" << 12 << 0;
}

void TestReportData::variableNames()
{
    QFETCH(QString, name);
    QFETCH(int, cells);
    QFETCH(int, number);
    QCOMPARE(cellVariableNumber(name, cells), number);
}

// answerCellVariable turns Cell<n> of a record into column n-1 plus the skip of that record's row.
// It reads that cell through the grid callback, writes it to value and returns true. For a name
// that does not resolve it returns false and leaves value alone.
void TestReportData::callbackReadsTheGrid()
{
    QString value = QStringLiteral("kept");
    // "Cell3" of record 2 reads column 2 of row 2.
    QVERIFY(answerCellVariable(QStringLiteral("cell3"), 2, 12, 0, cellAt, value));
    QCOMPARE(value, cellAt(2, 2));
    QVERIFY(answerCellVariable(QStringLiteral("CELL3"), 2, 12, 0, cellAt, value));
    QCOMPARE(value, cellAt(2, 2));
    // The account book skips its first grid column.
    QVERIFY(answerCellVariable(QStringLiteral("Cell1"), 0, 5, 1, cellAt, value));
    QCOMPARE(value, cellAt(1, 0));
    // The personnel browser answers 13 variables for a 12-cell template.
    QVERIFY(answerCellVariable(QStringLiteral("Cell13"), 4, 13, 0, cellAt, value));
    QCOMPARE(value, cellAt(12, 4));
    // Any other name leaves the slot untouched.
    value = QStringLiteral("kept");
    QVERIFY(!answerCellVariable(QStringLiteral("Date"), 1, 12, 0, cellAt, value));
    // Cell14 is beyond the 13 cells answered.
    QVERIFY(!answerCellVariable(QStringLiteral("Cell14"), 1, 13, 0, cellAt, value));
    QCOMPARE(value, QStringLiteral("kept"));
}

// resolveGridReport calls the callback once per template cell per record, with the record in the
// outer loop and an empty value each time, and collects the answers into rows. OperationLog has 4
// cells, so 3 records give 12 calls, from cell1@0 to cell4@2.
void TestReportData::resolveWalksEveryRecord()
{
    const ReportTemplate &t = reportTemplate(ReportId::OperationLog);
    QStringList asked;
    const GridReport report = resolveGridReport(t, 3, [&](const QString &name, int record, QString &value) {
        asked.append(QStringLiteral("%1@%2").arg(name).arg(record));
        QVERIFY(value.isEmpty());
        answerCellVariable(name, record, 4, 0, cellAt, value);
    });
    QCOMPARE(asked.first(), QStringLiteral("cell1@0"));
    QCOMPARE(asked.last(), QStringLiteral("cell4@2"));
    QCOMPARE(asked.size(), 12);
    QCOMPARE(report.rows.size(), 3);
    QCOMPARE(report.rows.at(0), (QStringList{cellAt(0, 0), cellAt(1, 0), cellAt(2, 0), cellAt(3, 0)}));
    QCOMPARE(report.rows.at(2).at(3), cellAt(3, 2));

    // Names the callback does not answer print empty.
    const GridReport silent = resolveGridReport(t, 2, [](const QString &, int, QString &) {});
    // Each unanswered cell stays an empty string, so each row still has 4 entries.
    QCOMPARE(silent.rows, (QList<QStringList>{QStringList(4), QStringList(4)}));
    // Zero records give no rows.
    QVERIFY(resolveGridReport(t, 0, {}).rows.isEmpty());
}

void TestReportData::pagination()
{
    const ReportTemplate &t = reportTemplate(ReportId::SupplierList);
    const double body = reportPageGeometry(t.orientation).bodyHeight;
    // With no content height, the row takes the template's 24. With 30 units of content, it grows
    // to 30 plus the padding on both sides.
    QCOMPARE(reportRowHeight(t, 0), 24.0);
    QCOMPARE(reportRowHeight(t, 30), 30 + 2 * kReportCellPadding);

    // The first page gives kReportTitleBandHeight to the title, so it holds fewer rows than later
    // pages. Adding 3 rows beyond two full pages forces a third page.
    const int perFirstPage = int((body - kReportTitleBandHeight) / 24);
    const int perPage = int(body / 24);
    const int rows = perFirstPage + perPage + 3;
    const ReportPagination p = paginateReport(t, QList<double>(rows, 24.0));
    QCOMPARE(p.pageCount, 3);
    QCOMPARE(p.rows.size(), rows);
    QCOMPARE(p.rows.at(0).page, 0);
    // On page 0 rows start below the title band. On later pages they start at 0.
    QCOMPARE(p.rows.at(0).top, kReportTitleBandHeight);
    QCOMPARE(p.rows.at(1).top, kReportTitleBandHeight + 24);
    QCOMPARE(p.rows.at(perFirstPage - 1).page, 0);
    QCOMPARE(p.rows.at(perFirstPage).page, 1);
    QCOMPARE(p.rows.at(perFirstPage).top, 0.0);
    QCOMPARE(p.rows.at(perFirstPage + perPage).page, 2);
    // No row may extend past the body height.
    for (const ReportRowPlacement &r : p.rows)
        QVERIFY(r.top + r.height <= body);

    // No record: the title alone on one page.
    QCOMPARE(paginateReport(t, {}).pageCount, 1);
}

// A row taller than the body still goes at the top of a fresh page. The row after it moves to
// another page, so 3 rows take 3 pages.
void TestReportData::tallRowGetsAPageOfItsOwn()
{
    const ReportTemplate &t = reportTemplate(ReportId::StockList);
    const double body = reportPageGeometry(t.orientation).bodyHeight;
    const ReportPagination p = paginateReport(t, {24, body + 100, 24});
    QCOMPARE(p.pageCount, 3);
    QCOMPARE(p.rows.at(0).page, 0);
    QCOMPARE(p.rows.at(1).page, 1);
    QCOMPARE(p.rows.at(1).top, 0.0);
    QCOMPARE(p.rows.at(2).page, 2);
}

// The output starts with the UTF-8 byte order mark and ends each line with CRLF. A field is quoted
// when it holds a comma, a quote, a newline or a leading space, and inner quotes are doubled. An
// empty field is written as nothing, and a newline inside a quoted field stays a bare LF.
void TestReportData::csvQuoting()
{
    const QList<QStringList> rows = {
        {QStringLiteral("客户名称"), QStringLiteral("金额")},
        {QStringLiteral("a,b"), QStringLiteral("say \"hi\"")},
        {QStringLiteral("two\nlines"), QString()},
        {QStringLiteral(" padded"), QStringLiteral("plain")},
    };
    const QByteArray bytes = csvBytes(rows);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(bytes.mid(3)),
             QStringLiteral("客户名称,金额\r\n\"a,b\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",\r\n\" padded\",plain\r\n"));
    // With no rows, only the byte order mark is written.
    QCOMPARE(csvBytes({}), QByteArray("\xEF\xBB\xBF"));
}

// The repair expands each bfrange into bfchar entries, swaps targets found in the replacement
// table, and rebuilds the file with new xref offsets and stream lengths. In the linear range
// starting at code 0004, code 0004 maps to the replaced 91D1, but code 0005 maps to 2FA7 because
// it counts on from 2FA6.
void TestReportData::pdfRadicalsAreRepaired()
{
    // Glyph 1 was recorded as ⼾ (U+2F3E), glyph 2 as a tab, glyph 4 as ⾦
    // (U+2FA6) inside a linear range, glyph 5 as "a".
    const QByteArray sections = "3 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> [<2F3E> <0009> <0031> ]\n"
                                "<0004> <0005> <2FA6>\nendbfrange\n";
    const QByteArray content = "<< /Length 5 >>\nstream\nBT ET\nendstream\n";
    const QByteArray pdf = pdfWith({"<< /Type /Catalog >>\n", toUnicodeObject(sections), content});
    // Keys and values are code points, compared against the targets the map records.
    const QHash<char32_t, char32_t> replacements = {{0x2F3E, 0x6237}, {0x0009, 0x0020}, {0x2FA6, 0x91D1}};

    const QByteArray repaired = repairPdfToUnicode(pdf, replacements);
    QVERIFY(repaired != pdf);
    const QMap<QByteArray, QByteArray> map = bfchars(repaired);
    QCOMPARE(map.value("0001"), QByteArray("6237"));
    QCOMPARE(map.value("0002"), QByteArray("0020"));
    QCOMPARE(map.value("0003"), QByteArray("0031"));
    QCOMPARE(map.value("0004"), QByteArray("91D1"));
    // The range continues from the code point recorded, not from the repair.
    QCOMPARE(map.value("0005"), QByteArray("2FA7"));
    // Every range has been turned into bfchar entries.
    QVERIFY(!repaired.contains("beginbfrange"));

    // The cross-reference table points at every object in the new file.
    const qsizetype startxref = repaired.lastIndexOf("startxref");
    // Reads the number on the line after the last startxref as the byte offset of the new xref
    // table.
    const qint64 xref = repaired.mid(startxref + 9).trimmed().split('\n').first().toLongLong();
    QVERIFY(repaired.mid(xref).startsWith("xref\n0 4\n"));
    const QList<QByteArray> lines = repaired.mid(xref).split('\n');
    for (int object = 1; object <= 3; ++object) {
        const qint64 offset = lines.at(2 + object).left(10).toLongLong();
        QVERIFY2(repaired.mid(offset).startsWith(QByteArray::number(object) + " 0 obj\n"), lines.at(2 + object));
    }
    // The stream length is the stream's.
    static const QRegularExpression length(QStringLiteral("/Length (\\d+) >>\nstream\n"));
    const QString text = QString::fromLatin1(repaired);
    // The search starts at object 2, the ToUnicode stream. The text is decoded as Latin-1, so
    // character indices equal byte offsets.
    const auto m = length.match(text, text.indexOf(QStringLiteral("2 0 obj")));
    QVERIFY(m.hasMatch());
    const qsizetype dataStart = m.capturedEnd();
    // /Length bytes after "stream\n" must end exactly where "endstream" begins.
    QCOMPARE(text.mid(dataStart + m.captured(1).toInt(), 9), QStringLiteral("endstream"));
    QVERIFY(repaired.endsWith("%%EOF\n"));
}

// With no range to expand and no recorded target in the table, or with an empty table, the output
// is byte-identical to the input.
void TestReportData::pdfWithoutReplacementsIsUnchanged()
{
    const QByteArray sections = "1 beginbfchar\n<0001> <0061>\nendbfchar\n";
    const QByteArray pdf = pdfWith({"<< /Type /Catalog >>\n", toUnicodeObject(sections)});
    QCOMPARE(repairPdfToUnicode(pdf, {{0x2F3E, 0x6237}}), pdf);
    QCOMPARE(repairPdfToUnicode(pdf, {}), pdf);
}

// When startxref does not lead to a valid xref table, or the input is not a PDF at all, the bytes
// come back unchanged, even though code 0001 maps to a target that has a replacement.
void TestReportData::unknownPdfLayoutIsLeftAlone()
{
    const QByteArray sections = "1 beginbfchar\n<0001> <2F3E>\nendbfchar\n";
    QByteArray pdf = pdfWith({"<< /Type /Catalog >>\n", toUnicodeObject(sections)});
    pdf.replace("startxref\n", "startxref\n9");   // points nowhere
    QCOMPARE(repairPdfToUnicode(pdf, {{0x2F3E, 0x6237}}), pdf);
    QCOMPARE(repairPdfToUnicode(QByteArray("not a pdf"), {{0x2F3E, 0x6237}}), QByteArray("not a pdf"));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestReportData)
#include "tst_report_data.moc"
