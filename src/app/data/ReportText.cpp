/*
 * Builds the fonts, the 96-dpi measuring device and the line wrapping that report layout and
 * painting share, and picks the report font family. Fonts are sized so that text measured on the
 * 96-dpi image matches what a painter draws on any device. Only paragraphs wider than the frame go
 * through QTextLayout. The font family and the replacement map are each worked out once, on first
 * call, and the replacement map measures with reportFont.
 */
#include "data/ReportText.h"

#include "data/ReportRenderer.h"

#include <QFontDatabase>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>

QFont reportFont(double points, const QPaintDevice *device)
{
    QFont font(reportFontFamily());
    // Without shaping, every glyph comes straight from the font's character
    // map, so the PDF writer can tell which character each glyph stands for.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Worked example: on a 300 dpi printer, 10 points becomes 10 * 96 / 300 = 3.2 points, which
    // the painter's transform scales back up to 10 real points; with no device the size stays 10.
    const int dpi = device ? device->logicalDpiY() : kReportUnitsPerInch;
    font.setPointSizeF(points * kReportUnitsPerInch / dpi);
    return font;
}

const QPaintDevice *reportMeasuringDevice()
{
    // Built once on first use and shared by every caller.
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // 96 / 0.0254 is about 3779.5, stored as 3780 dots per metre, so the image's logical dpi
        // reads back as 96.
        const int dotsPerMeter = qRound(kReportUnitsPerInch / 0.0254);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return &image;
}

QStringList wrapReportText(const QString &text, const QFont &font, const QFontMetricsF &metrics, double width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QString normalized = text;
    // CRLF is replaced first so that it gives one break and not two; a lone CR then also counts as
    // a break, and empty paragraphs stay as empty lines.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        // A paragraph that fits is kept whole, trailing blanks included, without building a
        // layout.
        if (metrics.horizontalAdvance(paragraph) <= width) {
            lines.append(paragraph);
            continue;
        }
        // QTextLayout takes a non-const device, hence the cast; measuring on the 96-dpi image
        // gives widths in template units.
        QTextLayout layout(paragraph, font, const_cast<QPaintDevice *>(reportMeasuringDevice()));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.beginLayout();
        // Each new line takes the next stretch of text at the same width, until no text is left
        // and the line comes back invalid.
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Blanks left at a wrap point are trimmed, but a line is never shortened below one
            // character.
            while (part.size() > 1 && part.back().isSpace())
                part.chop(1);
            lines.append(part);
        }
    }
    return lines;
}

QString plainReportTitle(const QString &title)
{
    QString t = title;
    t.remove(u'_');
    return t.trimmed();
}

QString reportFontFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        // The first of these that is installed wins; after them comes any Simplified Chinese
        // family, then the system font.
        static const char *const preferred[] = {
            "Noto Sans CJK SC", "Source Han Sans SC", "Source Han Sans CN", "Noto Sans SC",
            "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Droid Sans Fallback", "AR PL UMing CN",
        };
        for (const char *name : preferred) {
            const QString candidate = QString::fromLatin1(name);
            if (installed.contains(candidate))
                return candidate;
        }
        const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        if (!chinese.isEmpty())
            return chinese.first();
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QHash<char32_t, char32_t> reportTextReplacements()
{
    static const QHash<char32_t, char32_t> replacements = [] {
        QHash<char32_t, char32_t> map;
        const QRawFont raw = QRawFont::fromFont(reportFont(10, nullptr));
        if (!raw.isValid())
            return map;
        // Appends each code point to `chars` and one UTF-16 unit per code point to the text, so
        // the glyph list lines up with `chars`.
        auto glyphsOf = [&raw](char32_t first, char32_t last, QList<char32_t> &chars) {
            QString text;
            for (char32_t c = first; c <= last; ++c) {
                chars.append(c);
                text.append(QChar(char16_t(c)));
            }
            return raw.glyphIndexesForString(text);
        };
        // The ideographs by glyph, first come first kept.
        QHash<quint32, char32_t> ideographs;
        for (const auto &[first, last] : {std::pair<char32_t, char32_t>{0x4E00, 0x9FFF}, {0x3400, 0x4DBF}}) {
            QList<char32_t> chars;
            const QList<quint32> glyphs = glyphsOf(first, last, chars);
            for (qsizetype i = 0; i < glyphs.size() && i < chars.size(); ++i) {
                // Glyph 0 is a missing glyph. Because the unified range is scanned first, it keeps
                // a shared glyph over Extension A.
                if (glyphs.at(i) != 0 && !ideographs.contains(glyphs.at(i)))
                    ideographs.insert(glyphs.at(i), chars.at(i));
            }
        }
        // Radicals drawn with an ideograph's glyph stand for that ideograph.
        for (const auto &[first, last] : {std::pair<char32_t, char32_t>{0x2E80, 0x2EFF}, {0x2F00, 0x2FDF}}) {
            QList<char32_t> chars;
            const QList<quint32> glyphs = glyphsOf(first, last, chars);
            for (qsizetype i = 0; i < glyphs.size() && i < chars.size(); ++i) {
                // A radical is mapped only when its glyph is exactly some ideograph's glyph.
                const auto it = ideographs.constFind(glyphs.at(i));
                if (glyphs.at(i) != 0 && it != ideographs.constEnd())
                    map.insert(chars.at(i), *it);
            }
        }
        // Control characters drawn as a blank stand for the blank.
        QList<char32_t> controls;
        const QList<quint32> controlGlyphs = glyphsOf(0x00, 0x20, controls);
        // The list starts at 0x00, so entry 0x20 is the space glyph; when it is 0, no control
        // character is mapped.
        const quint32 space = controlGlyphs.value(0x20);
        for (char32_t c = 0; c < 0x20; ++c) {
            if (space != 0 && controlGlyphs.value(c) == space)
                map.insert(c, 0x20);
        }
        return map;
    }();
    return replacements;
}

