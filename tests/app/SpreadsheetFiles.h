/*
 * Test helpers that turn exported files back into plain values. unzip reads the ZIP central
 * directory and inflates each entry with zlib. readXlsx and readXlsxCells both start from unzip,
 * then walk the shared strings, styles and first worksheet with QXmlStreamReader. parseCsv works
 * on text that is already decoded and needs no file.
 */
#pragma once

// Reading back what the exports write: the zip container and sheet XML of
// an .xlsx file (text as shown, and the cells with their types and number
// formats), and RFC 4180 CSV.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <zlib.h>

// Maps each entry name to its uncompressed bytes. Entries stored with a method other than 0 or 8
// appear with empty content, and a broken directory or failed inflate yields an empty map.
inline QMap<QString, QByteArray> unzip(const QByteArray &zip)
{
    QMap<QString, QByteArray> files;
    // ZIP integers are little-endian; u32 joins two u16 reads, so bytes 50 4B 01 02 give
    // 0x02014b50.
    auto u16 = [&](qsizetype at) { return quint16(uchar(zip.at(at)) | uchar(zip.at(at + 1)) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    // The last occurrence of the end-of-central-directory signature is taken, because an archive
    // comment may follow the record.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return files;
    // Offset 10 of that record holds the total entry count and offset 16 the position of the
    // central directory.
    const int count = u16(end + 10);
    qsizetype at = u32(end + 16);
    for (int i = 0; i < count; ++i) {
        // Each central directory header must start with its signature; a mismatch means the
        // offsets are off, and nothing is returned.
        if (u32(at) != 0x02014b50)
            return {};
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20);
        const quint32 size = u32(at + 24);
        const int nameLength = u16(at + 28);
        const int extra = u16(at + 30);
        const int comment = u16(at + 32);
        const quint32 local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        // The data begins after the local header, which has 30 fixed bytes followed by its own
        // name and extra fields. Their lengths are read from that header, because they can differ
        // from the central ones.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray content;
        if (method == 0) {
            content = zip.mid(data, packed);
        } else if (method == 8) {
            // The output is sized from the recorded uncompressed size, so Z_FINISH can complete in
            // one call.
            content.resize(size);
            z_stream s{};
            // A negative window size selects raw deflate, which is what ZIP entries hold, with no
            // zlib header or checksum.
            inflateInit2(&s, -MAX_WBITS);
            s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
            s.avail_in = packed;
            s.next_out = reinterpret_cast<Bytef *>(content.data());
            s.avail_out = size;
            const int rc = inflate(&s, Z_FINISH);
            inflateEnd(&s);
            // Z_STREAM_END is the only success; truncated or oversized data gives another code and
            // the whole archive is rejected.
            if (rc != Z_STREAM_END)
                return {};
        }
        files.insert(name, content);
        // The next header follows the 46 fixed bytes plus the name, extra field and comment.
        at += 46 + nameLength + extra + comment;
    }
    return files;
}

// Zero-based column of an "A1"-style reference, read from its leading letters as base 26 with A=1.
inline int columnIndex(const QString &ref)
{
    int col = 0;
    for (QChar c : ref) {
        if (!c.isLetter())
            break;
        // For "AB12", A gives 1, then 1*26+2 gives 28, and the function returns 27. Only capital
        // letters give these values.
        col = col * 26 + (c.unicode() - u'A' + 1);
    }
    return col - 1;
}

// Characters XML cannot carry are written "_xHHHH_" in spreadsheet text.
inline QString unescapeXstring(const QString &text)
{
    // Each match is replaced by the UTF-16 unit its four hex digits name: "a_x000D_b" becomes a,
    // carriage return, b.
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// The cells of the first sheet; shared and inline strings both understood.
inline QList<QStringList> readXlsx(const QString &path, int rows, int cols)
{
    // An unreadable file gives an empty list rather than the rows by cols grid.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QMap<QString, QByteArray> files = unzip(file.readAll());
    QStringList shared;
    {
        QXmlStreamReader xml(files.value(QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // One shared string may be split into several rich-text runs, each in its own t
            // element; they are joined until the closing si.
            if (xml.isStartElement() && xml.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == u"t" && inSi) {
                current += unescapeXstring(xml.readElementText());
            } else if (xml.isEndElement() && xml.name() == u"si") {
                shared << current;
                inSi = false;
            }
        }
    }
    // The grid is pre-filled with empty strings, so absent cells read as empty. Cells beyond rows
    // or cols are ignored by the bounds checks below.
    QList<QStringList> table(rows, QStringList(cols));
    QXmlStreamReader xml(files.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    int row = -1, col = -1;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"c") {
            const QString ref = xml.attributes().value(QStringLiteral("r")).toString();
            col = columnIndex(ref);
            // The row is the number after the letters, counted from zero: "B3" gives row 2 and
            // column 1.
            row = ref.mid(ref.indexOf(QRegularExpression(QStringLiteral("\\d")))).toInt() - 1;
            type = xml.attributes().value(QStringLiteral("t")).toString();
        } else if (xml.name() == u"v" && row >= 0 && row < rows && col >= 0 && col < cols) {
            const QString v = xml.readElementText();
            // For type "s" the value is an index into the shared strings; an index out of range
            // gives an empty string through value().
            table[row][col] = type == u"s" ? shared.value(v.toInt()) : v;
        } else if (xml.name() == u"t" && row >= 0 && row < rows && col >= 0 && col < cols) {
            // Inline strings carry their text in a t element rather than v, with the same escapes
            // as shared strings.
            table[row][col] = unescapeXstring(xml.readElementText());
        }
    }
    return table;
}

// RFC 4180 reading, for the round trip.
inline QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // A single pass with one flag: inside quotes, a doubled quote is a literal quote, and a lone
    // quote ends the quoted part.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << field;
            field.clear();
            rows << row;
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A row is added only when its CR LF is read, so text after the last CR LF is not returned.
    return rows;
}


// One cell of the first sheet as stored: its type attribute ("s", "str",
// "inlineStr" for texts; empty for numbers), its value and the number
// format its style gives it (empty for the default).
struct XlsxCell
{
    QString type;
    QString value;
    QString format;
};

// The cells of the first sheet by "A1" reference.
inline QMap<QString, XlsxCell> readXlsxCells(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QMap<QString, QByteArray> files = unzip(file.readAll());
    // Number formats by id, then the format of each cell style.
    QMap<int, QString> formats;
    QList<QString> styleFormats;
    {
        QXmlStreamReader xml(files.value(QStringLiteral("xl/styles.xml")));
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"numFmt") {
                formats.insert(xml.attributes().value(QStringLiteral("numFmtId")).toInt(),
                               xml.attributes().value(QStringLiteral("formatCode")).toString());
            } else if (xml.isStartElement() && xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            } else if (xml.isStartElement() && xml.name() == u"xf" && inCellXfs) {
                // The position of each xf in cellXfs is the style index that cells cite in their s
                // attribute.
                styleFormats << formats.value(xml.attributes().value(QStringLiteral("numFmtId")).toInt());
            }
        }
    }
    QMap<QString, XlsxCell> cells;
    QXmlStreamReader xml(files.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"c") {
            ref = xml.attributes().value(QStringLiteral("r")).toString();
            XlsxCell &cell = cells[ref];
            cell.type = xml.attributes().value(QStringLiteral("t")).toString();
            // A cell without an s attribute reads as 0, so it takes the format of the first style.
            cell.format = styleFormats.value(xml.attributes().value(QStringLiteral("s")).toInt());
        } else if ((xml.name() == u"v" || xml.name() == u"t") && !ref.isEmpty()) {
            // v holds stored values and t holds inline text; when a cell has several t runs, the
            // last one read is kept.
            cells[ref].value = unescapeXstring(xml.readElementText());
        }
    }
    return cells;
}
