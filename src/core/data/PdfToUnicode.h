#pragma once

#include <QByteArray>
#include <QHash>

// Qt's PDF writer tells viewers which character each glyph stands for (the
// ToUnicode maps copy, search and text extraction rely on) by taking the
// lowest code point the font maps to that glyph. CJK fonts draw many Kangxi
// radicals (U+2F00..) with the glyphs of the ideographs, and the tab with the
// space glyph, so "客户" would come back as "客⼾". This rewrites the
// uncompressed ToUnicode maps of such a PDF, putting for every code point in
// `replacements` its replacement, and rebuilds the cross-reference table.
//
// Returns the repaired document, or `pdf` unchanged when nothing needs
// replacing or the file is not laid out the way Qt writes it.
QByteArray repairPdfToUnicode(const QByteArray &pdf, const QHash<char32_t, char32_t> &replacements);
