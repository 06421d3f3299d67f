/*
 * Rewrites the ToUnicode CMaps of a PDF indexed by one uncompressed cross-reference subsection.
 * readXref finds that table through the last startxref, and repairPdfToUnicode cuts the file into
 * objects between sorted offsets. repairObject picks uncompressed CMap streams, and repairCmap
 * parses their bfchar and bfrange sections, swaps single code points found in the table and writes
 * every mapping back as bfchar. The objects are joined in the same order under new offsets,
 * followed by a rebuilt table, the old trailer and a new startxref. A table or object boundary
 * that does not fit returns the input as it was; an unparsable CMap leaves only its own object
 * unchanged.
 */
#include "data/PdfToUnicode.h"

#include <QList>
#include <QMap>
#include <QString>

#include <algorithm>
#include <optional>

namespace {

// offset counts bytes from the start of the file; inUse is true for an "n" entry and false for
// "f".
struct XrefEntry
{
    qint64 offset = 0;
    int generation = 0;
    bool inUse = false;
};

// entries[i] describes object firstObject + i, so an entry's index doubles as its object number.
struct Xref
{
    qint64 position = 0;      // of the keyword "xref"
    int firstObject = 0;
    QList<XrefEntry> entries;
    QByteArray trailer;       // from "trailer" up to (not including) "startxref"
};

QList<QByteArray> tokens(const QByteArray &text)
{
    return text.simplified().split(' ');
}

std::optional<Xref> readXref(const QByteArray &pdf)
{
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0)
        return std::nullopt;
    // Nine is the length of "startxref"; the offset number must appear within the 32 bytes after
    // it.
    const QList<QByteArray> tail = tokens(pdf.mid(start + 9, 32));
    if (tail.isEmpty())
        return std::nullopt;
    bool ok = false;
    Xref x;
    x.position = tail.first().toLongLong(&ok);
    // The offset must lie before startxref and point exactly at the keyword, or the file is left
    // alone.
    if (!ok || x.position <= 0 || x.position >= start || !pdf.mid(x.position).startsWith("xref"))
        return std::nullopt;
    const qsizetype trailerAt = pdf.indexOf("trailer", x.position);
    if (trailerAt < 0 || trailerAt > start)
        return std::nullopt;
    // Kept verbatim and written back after the rebuilt table, which has the same number of
    // entries.
    x.trailer = pdf.mid(trailerAt, start - trailerAt);

    // One subsection, as Qt writes it: "xref", "first count", count entries.
    const QList<QByteArray> t = tokens(pdf.mid(x.position + 4, trailerAt - x.position - 4));
    if (t.size() < 2)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    x.firstObject = t.at(0).toInt(&ok1);
    const int count = t.at(1).toInt(&ok2);
    // The tokens must be exactly two header numbers plus three per entry: "0 6" needs 20 tokens,
    // so a second subsection or any extra text makes the check fail.
    if (!ok1 || !ok2 || t.size() != 2 + 3 * qsizetype(count))
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        XrefEntry e;
        e.offset = t.at(2 + 3 * i).toLongLong(&ok1);
        e.generation = t.at(3 + 3 * i).toInt(&ok2);
        if (!ok1 || !ok2)
            return std::nullopt;
        const QByteArray &kind = t.at(4 + 3 * i);
        if (kind != "n" && kind != "f")
            return std::nullopt;
        e.inUse = kind == "n";
        // A live object must start before the table, since each object's end is taken from the
        // next offset or the table's position.
        if (e.inUse && (e.offset <= 0 || e.offset >= x.position))
            return std::nullopt;
        x.entries.append(e);
    }
    return x;
}

// Bytes are read as big-endian UTF-16 units: "0041" gives "A". A trailing odd byte is dropped, and
// a surrogate pair arrives as two units.
QString fromHex(const QByteArray &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    QString s;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        s.append(QChar(char16_t((uchar(bytes.at(i)) << 8) | uchar(bytes.at(i + 1)))));
    return s;
}

// The inverse of fromHex: each UTF-16 unit becomes four upper-case hex digits, so "A" gives
// "0041".
QByteArray toHex(const QString &s)
{
    QByteArray out;
    for (QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

QByteArray cidHex(uint cid)
{
    return QByteArray::number(cid, 16).rightJustified(4, '0').toUpper();
}

// The hex strings and brackets of a CMap section, in order.
QList<QByteArray> cmapTokens(const QByteArray &body)
{
    QList<QByteArray> out;
    for (qsizetype i = 0; i < body.size();) {
        const char c = body.at(i);
        if (c == '<') {
            const qsizetype end = body.indexOf('>', i);
            if (end < 0)
                break;
            out.append(body.mid(i + 1, end - i - 1).trimmed());
            i = end + 1;
        } else if (c == '[' || c == ']') {
            out.append(QByteArray(1, c));
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// Reads the bfchar and bfrange sections into cid -> text.
bool readMappings(const QByteArray &cmap, QMap<uint, QString> &map)
{
    // Sections are taken in file order by picking whichever keyword comes first from pos. A
    // mapping met again for the same code overwrites the earlier one.
    qsizetype pos = 0;
    while (true) {
        const qsizetype charAt = cmap.indexOf("beginbfchar", pos);
        const qsizetype rangeAt = cmap.indexOf("beginbfrange", pos);
        if (charAt < 0 && rangeAt < 0)
            return true;
        const bool isRange = charAt < 0 || (rangeAt >= 0 && rangeAt < charAt);
        const qsizetype begin = isRange ? rangeAt + 12 : charAt + 11;
        const qsizetype end = cmap.indexOf(isRange ? "endbfrange" : "endbfchar", begin);
        if (end < 0)
            return false;
        const QList<QByteArray> t = cmapTokens(cmap.mid(begin, end - begin));
        bool ok = true;
        if (!isRange) {
            if (t.size() % 2 != 0)
                return false;
            for (qsizetype i = 0; i < t.size(); i += 2)
                map.insert(t.at(i).toUInt(&ok, 16), fromHex(t.at(i + 1)));
        } else {
            for (qsizetype i = 0; i < t.size();) {
                if (i + 2 >= t.size())
                    return false;
                const uint lo = t.at(i).toUInt(&ok, 16);
                const uint hi = t.at(i + 1).toUInt(&ok, 16);
                if (!ok || hi < lo)
                    return false;
                // The array form gives one string per code from lo to hi, and "]" must follow
                // right after the last one.
                if (t.at(i + 2) == "[") {
                    qsizetype j = i + 3;
                    for (uint cid = lo; cid <= hi; ++cid, ++j) {
                        if (j >= t.size() || t.at(j) == "]")
                            return false;
                        map.insert(cid, fromHex(t.at(j)));
                    }
                    if (j >= t.size() || t.at(j) != "]")
                        return false;
                    i = j + 1;
                } else {
                    QString first = fromHex(t.at(i + 2));
                    if (first.isEmpty())
                        return false;
                    for (uint cid = lo; cid <= hi; ++cid) {
                        QString s = first;
                        // Otherwise the last UTF-16 unit of the start string counts up: <0010>
                        // <0012> <0041> maps 0x10, 0x11 and 0x12 to "A", "B" and "C".
                        s.back() = QChar(char16_t(first.back().unicode() + (cid - lo)));
                        map.insert(cid, s);
                    }
                    i += 3;
                }
            }
        }
        if (!ok)
            return false;
        pos = end;
    }
}

QString replaced(const QString &text, const QHash<char32_t, char32_t> &replacements)
{
    const QList<uint> ucs4 = text.toUcs4();
    // Only a mapping to exactly one code point is looked up; longer mappings stay as they are.
    if (ucs4.size() != 1)
        return text;
    const auto it = replacements.constFind(char32_t(ucs4.first()));
    if (it == replacements.constEnd())
        return text;
    const char32_t c = *it;
    return QString::fromUcs4(&c, 1);
}

// The CMap with repaired mappings, or nothing when it needs no change.
std::optional<QByteArray> repairCmap(const QByteArray &cmap, const QHash<char32_t, char32_t> &replacements)
{
    QMap<uint, QString> map;
    if (!readMappings(cmap, map))
        return std::nullopt;
    bool changed = false;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString r = replaced(it.value(), replacements);
        if (r != it.value()) {
            it.value() = r;
            changed = true;
        }
    }
    // Without any replacement the object is kept byte for byte rather than re-serialised.
    if (!changed)
        return std::nullopt;

    const qsizetype firstSection = std::min(cmap.indexOf("beginbfchar") < 0 ? cmap.size() : cmap.indexOf("beginbfchar"),
                                            cmap.indexOf("beginbfrange") < 0 ? cmap.size() : cmap.indexOf("beginbfrange"));
    // The head ends at the start of the line holding the first section keyword, so that line's
    // count prefix goes with the section. With no newline the head is empty.
    const qsizetype headEnd = cmap.lastIndexOf('\n', firstSection) + 1;
    const qsizetype lastChar = cmap.lastIndexOf("endbfchar");
    const qsizetype lastRange = cmap.lastIndexOf("endbfrange");
    // Nine and ten skip "endbfchar" or "endbfrange", whichever ends last.
    const qsizetype tailStart = lastChar > lastRange ? lastChar + 9 : lastRange + 10;

    QByteArray out = cmap.left(headEnd);
    const QList<uint> cids = map.keys();
    // QMap keys come out ascending and are written in blocks of at most 100: 250 mappings give
    // 100, 100 and 50.
    for (qsizetype i = 0; i < cids.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, cids.size() - i);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype j = i; j < i + n; ++j)
            out += '<' + cidHex(cids.at(j)) + "> <" + toHex(map.value(cids.at(j))) + ">\n";
        out += "endbfchar\n";
    }
    out += cmap.mid(tailStart).trimmed() + '\n';
    return out;
}

// An object "N G obj << /Length L >> stream ... endstream endobj" holding an
// uncompressed ToUnicode CMap, rewritten; nothing when it is not one or
// needs no change.
std::optional<QByteArray> repairObject(const QByteArray &object, const QHash<char32_t, char32_t> &replacements)
{
    // Only streams that look like a ToUnicode CMap and carry no /Filter, so are uncompressed, are
    // touched.
    if (!object.contains("begincmap") || !object.contains("/CMapType 2"))
        return std::nullopt;
    const qsizetype streamAt = object.indexOf("stream");
    if (streamAt < 0)
        return std::nullopt;
    const QByteArray dict = object.left(streamAt);
    if (dict.contains("/Filter"))
        return std::nullopt;
    qsizetype dataStart = streamAt + 6;
    if (object.mid(dataStart, 2) == "\r\n")
        dataStart += 2;
    else if (object.mid(dataStart, 1) == "\n")
        ++dataStart;
    const qsizetype dataEnd = object.lastIndexOf("endstream");
    if (dataEnd < dataStart)
        return std::nullopt;
    const std::optional<QByteArray> cmap = repairCmap(object.mid(dataStart, dataEnd - dataStart), replacements);
    if (!cmap)
        return std::nullopt;
    const qsizetype objAt = object.indexOf("obj");
    if (objAt < 0)
        return std::nullopt;
    // The object header "N G obj" is kept. The new dictionary holds only /Length, sized to the
    // rewritten CMap, which ends in a newline before endstream.
    return object.left(objAt + 3) + "\n<< /Length " + QByteArray::number(cmap->size()) + " >>\nstream\n" + *cmap
           + "endstream\nendobj\n";
}

} // namespace

QByteArray repairPdfToUnicode(const QByteArray &pdf, const QHash<char32_t, char32_t> &replacements)
{
    if (replacements.isEmpty())
        return pdf;
    const std::optional<Xref> xref = readXref(pdf);
    if (!xref)
        return pdf;

    // Objects in file order; each runs up to the next one (the last up to the
    // cross-reference table).
    QList<int> order;
    for (int i = 0; i < xref->entries.size(); ++i) {
        if (xref->entries.at(i).inUse)
            order.append(i);
    }
    if (order.isEmpty())
        return pdf;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return xref->entries.at(a).offset < xref->entries.at(b).offset; });

    QList<QByteArray> objects;
    bool changed = false;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const qint64 from = xref->entries.at(order.at(k)).offset;
        const qint64 to = k + 1 < order.size() ? xref->entries.at(order.at(k + 1)).offset : xref->position;
        const QByteArray object = pdf.mid(from, to - from);
        const QByteArray number = QByteArray::number(xref->firstObject + order.at(k)) + ' ';
        // A slice that does not start with its own object number means the offsets do not fit the
        // table, so nothing is rewritten.
        if (!object.startsWith(number))
            return pdf;
        const std::optional<QByteArray> repaired = repairObject(object, replacements);
        objects.append(repaired ? *repaired : object);
        changed = changed || repaired.has_value();
    }
    if (!changed)
        return pdf;

    // Everything before the lowest offset, the header included, is copied as it stands.
    QByteArray out = pdf.left(xref->entries.at(order.first()).offset);
    QList<XrefEntry> entries = xref->entries;
    for (qsizetype k = 0; k < order.size(); ++k) {
        // New offsets are positions in the output; free entries keep the offsets they had.
        entries[order.at(k)].offset = out.size();
        out += objects.at(k);
    }
    const qint64 xrefAt = out.size();
    out += "xref\n" + QByteArray::number(xref->firstObject) + ' ' + QByteArray::number(entries.size()) + '\n';
    for (const XrefEntry &e : entries) {
        // Each entry is 20 bytes: a ten-digit offset, a space, a five-digit generation, a space, n
        // or f, a space and a newline.
        out += QByteArray::number(e.offset).rightJustified(10, '0') + ' '
               + QByteArray::number(e.generation).rightJustified(5, '0') + (e.inUse ? " n \n" : " f \n");
    }
    out += xref->trailer + "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}
